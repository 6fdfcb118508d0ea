// Painting benchmark for the bar's shortcut rows with custom pictures.
//
// Floor: the bare GDI work of drawing 50 shortcut rows whose pictures are
// 256 x 256 PNG files - per row one AlphaBlend of the picture onto the row's
// background at its own size, one HALFTONE StretchBlt of that into the image box
// and one BitBlt of the row - with every DC and bitmap made beforehand.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "persist/ItemImage.h"
#include "support/GdiplusHandles.h"
#include "support/Handles.h"

namespace gdip = Gdiplus::DllExports;

namespace {

constexpr int kRows = 50;
constexpr int kPictureEdge = 256;
constexpr int kItemSize = 48;             // default image box edge
constexpr int kRowHeight = kItemSize + 5;
constexpr int kRowWidth = 200;
constexpr int kRounds = 30;
constexpr COLORREF kBackground = RGB(0xF0, 0xF0, 0xF0);

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    static const double frequency = [] {
        LARGE_INTEGER f{};
        ::QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    return static_cast<double>(to.QuadPart - from.QuadPart) * 1000.0 / frequency;
}

bool FindPngEncoder(CLSID* encoder) {
    UINT count = 0;
    UINT bytes = 0;
    if (gdip::GdipGetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || bytes == 0) return false;
    std::vector<BYTE> buffer(bytes);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (gdip::GdipGetImageEncoders(count, bytes, codecs) != Gdiplus::Ok) return false;
    for (UINT i = 0; i < count; ++i) {
        if (::lstrcmpiW(codecs[i].MimeType, L"image/png") == 0) {
            *encoder = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

// A 256 x 256 picture with soft edges and a transparent corner, saved as PNG.
bool WriteSamplePng(const std::wstring& path) {
    CLSID encoder{};
    if (!FindPngEncoder(&encoder)) return false;
    UniqueGpBitmap picture;
    if (gdip::GdipCreateBitmapFromScan0(kPictureEdge, kPictureEdge, 0, PixelFormat32bppARGB, nullptr,
                                        picture.Put()) != Gdiplus::Ok) {
        return false;
    }
    {
        BitmapBitsLock pixels(picture.Get(), Gdiplus::GpRect(0, 0, kPictureEdge, kPictureEdge),
                              Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB);
        if (!pixels.Locked()) return false;
        for (UINT y = 0; y < kPictureEdge; ++y) {
            UINT32* row = pixels.Row32(y);
            for (UINT x = 0; x < kPictureEdge; ++x) {
                const UINT32 alpha = (x + y < 64) ? 0 : std::min<UINT32>(255, x + y - 64);
                row[x] = (alpha << 24) | (x << 16) | (y << 8) | 0x80;
            }
        }
    }
    return gdip::GdipSaveImageToFile(picture.Get(), path.c_str(), &encoder, nullptr) == Gdiplus::Ok;
}

// Everything the floor's calls draw with, made once. The DCs are declared last so
// that they go first, before the bitmaps selected into them.
struct FloorSurfaces {
    std::vector<UniqueHBitmap> pictures;
    UniqueHBitmap targetBitmap;
    UniqueHBitmap rowBitmap;
    UniqueHBitmap blendedBitmap;
    UniqueMemoryDc target;   // stands for the bar window
    UniqueMemoryDc row;
    UniqueMemoryDc blended;  // the picture composed on the row background
    UniqueMemoryDc picture;
};

bool MakeFloorSurfaces(HDC screen, const std::wstring& pngPath, FloorSurfaces& s) {
    for (int i = 0; i < kRows; ++i) {
        s.pictures.push_back(LoadItemImage(pngPath.c_str()));
        if (!s.pictures.back()) return false;
    }
    s.target.Reset(::CreateCompatibleDC(screen));
    s.targetBitmap.Reset(::CreateCompatibleBitmap(screen, kRowWidth, kRows * kRowHeight));
    s.row.Reset(::CreateCompatibleDC(screen));
    s.rowBitmap.Reset(::CreateCompatibleBitmap(screen, kRowWidth, kRowHeight));
    s.blended.Reset(::CreateCompatibleDC(screen));
    s.blendedBitmap.Reset(::CreateCompatibleBitmap(screen, kPictureEdge, kPictureEdge));
    s.picture.Reset(::CreateCompatibleDC(screen));
    if (!s.target || !s.targetBitmap || !s.row || !s.rowBitmap || !s.blended || !s.blendedBitmap ||
        !s.picture) {
        return false;
    }
    ::SelectObject(s.target.Get(), s.targetBitmap.Get());
    ::SelectObject(s.row.Get(), s.rowBitmap.Get());
    ::SelectObject(s.blended.Get(), s.blendedBitmap.Get());
    ::SetStretchBltMode(s.row.Get(), HALFTONE);
    ::SetStretchBltMode(s.blended.Get(), COLORONCOLOR);
    UniqueHBrush background(::CreateSolidBrush(kBackground));
    const RECT rowArea{0, 0, kRowWidth, kRowHeight};
    const RECT pictureArea{0, 0, kPictureEdge, kPictureEdge};
    ::FillRect(s.row.Get(), &rowArea, background.Get());
    ::FillRect(s.blended.Get(), &pictureArea, background.Get());
    return true;
}

// One paint of all rows: the floor's three calls per row. Milliseconds.
double PaintFloorOnce(FloorSurfaces& s) {
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    LARGE_INTEGER start{};
    LARGE_INTEGER end{};
    ::QueryPerformanceCounter(&start);
    for (int i = 0; i < kRows; ++i) {
        SelectScope selected(s.picture.Get(), s.pictures[i].Get());
        ::AlphaBlend(s.blended.Get(), 0, 0, kPictureEdge, kPictureEdge, s.picture.Get(), 0, 0,
                     kPictureEdge, kPictureEdge, blend);
        ::StretchBlt(s.row.Get(), 5, 3, kItemSize, kItemSize, s.blended.Get(), 0, 0, kPictureEdge,
                     kPictureEdge, SRCCOPY);
        ::BitBlt(s.target.Get(), 0, i * kRowHeight, kRowWidth, kRowHeight, s.row.Get(), 0, 0, SRCCOPY);
    }
    ::QueryPerformanceCounter(&end);
    return Milliseconds(start, end);
}

struct Figures {
    double median;
    double best;
};

template <class Paint>
Figures Measure(Paint paint) {
    paint();  // warm-up
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) times.push_back(paint());
    std::sort(times.begin(), times.end());
    return Figures{times[times.size() / 2], times.front()};
}

void PrintFigures(const char* what, const Figures& f) {
    std::printf("%-8s median %8.3f ms per paint (%7.1f us per row), best %8.3f ms\n", what, f.median,
                f.median * 1000.0 / kRows, f.best);
}

}  // namespace

int wmain() {
    Gdiplus::GdiplusStartupInput input;
    UniqueGdiplusToken gdiplus;
    if (Gdiplus::GdiplusStartup(gdiplus.Put(), &input, nullptr) != Gdiplus::Ok) {
        std::fprintf(stderr, "GDI+ did not start\n");
        return 1;
    }
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring pngPath =
        std::wstring(temp) + L"paint_rows-" + std::to_wstring(::GetCurrentProcessId()) + L".png";
    if (!WriteSamplePng(pngPath)) {
        std::fprintf(stderr, "could not write the sample picture\n");
        return 1;
    }

    int status = 0;
    {
        WindowDc screen(nullptr);
        FloorSurfaces floor;
        if (MakeFloorSurfaces(screen.Get(), pngPath, floor)) {
            std::printf("paint_rows: %d rows of %dx%d, %dx%d PNG pictures into a %dx%d image box, %d rounds\n",
                        kRows, kRowWidth, kRowHeight, kPictureEdge, kPictureEdge, kItemSize, kItemSize,
                        kRounds);
            PrintFigures("floor", Measure([&] { return PaintFloorOnce(floor); }));
        } else {
            std::fprintf(stderr, "could not make the drawing surfaces\n");
            status = 1;
        }
    }
    ::DeleteFileW(pngPath.c_str());
    return status;
}
