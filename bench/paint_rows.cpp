// Painting benchmark for the bar's shortcut rows with custom pictures.
//
// Floor: the bare GDI work of drawing 50 shortcut rows whose pictures are
// 256 x 256 PNG files - per row one AlphaBlend of the picture onto the row's
// background at its own size, one HALFTONE StretchBlt of that into the image box
// and one BitBlt of the row - with every DC and bitmap made beforehand.
//
// Paint: the bar's own full repaint of the same 50 rows - one WM_DRAWITEM
// request per row, as the list box sends them, answered by the bar's row
// painter into the same target, with the row and blend surfaces the bar window
// keeps between paints (brushes made per row, the names drawn too). The two
// are measured in alternating rounds of one run and the ratio of their medians
// is printed (goal: at most 1.2).
//
// Before the surfaces were kept (a row bitmap and a picture-sized blend bitmap,
// each in a new memory DC, for every row of every paint) the ratio was about
// 2.1 to 2.3 under Wine 8 here.
#include <windows.h>

#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "BenchReport.h"
#include "PictureFile.h"
#include "SampleFiles.h"
#include "model/BarItem.h"
#include "model/ItemList.h"
#include "bar/RowPainter.h"
#include "model/BarSettings.h"
#include "persist/ItemImage.h"
#include "support/GdiplusHandles.h"
#include "support/GdiplusSession.h"
#include "support/Handles.h"

namespace gdip = Gdiplus::DllExports;

namespace {

using bench::Milliseconds;

constexpr int kRows = 50;
constexpr int kPictureEdge = 256;
constexpr int kItemSize = 48;             // default image box edge
constexpr int kRowHeight = kItemSize + 5;
constexpr int kRowWidth = 200;
constexpr int kRounds = 30;
constexpr COLORREF kBackground = RGB(0xF0, 0xF0, 0xF0);

// A 256 x 256 picture with soft edges and a transparent corner, saved as PNG.
bool WriteSamplePng(const std::wstring& path) {
    return host::WritePictureFile(path, L"image/png", kPictureEdge, kPictureEdge, [](int x, int y) {
        const UINT32 alpha = (x + y < 64) ? 0 : std::min<UINT32>(255, UINT32(x + y - 64));
        return (alpha << 24) | (UINT32(x) << 16) | (UINT32(y) << 8) | 0x80;
    });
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

// The bar's rows: an owner-drawn list box made as the bar's own, holding 50
// shortcuts with the picture, and the target that stands for the bar window.
struct PaintSurfaces {
    BarSettings settings;
    UniqueHWnd parent;
    UniqueHWnd list;
    UniqueHBitmap targetBitmap;
    UniqueMemoryDc target;
    RowSurfaces rows;  // kept between paints, as the bar window keeps its own
    ~PaintSurfaces() {
        if (list) ItemList(list.Get()).FreeAll();
    }
};

bool MakePaintSurfaces(HDC screen, const std::wstring& pngPath, PaintSurfaces& s) {
    s.settings.BGColor = kBackground;
    s.parent.Reset(::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, kRowWidth, 600, HWND_MESSAGE, nullptr,
                                     ::GetModuleHandleW(nullptr), nullptr));
    s.list.Reset(::CreateWindowExW(0, L"LISTBOX", L"",
                                   WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS |
                                       LBS_OWNERDRAWVARIABLE | LBS_NOTIFY,
                                   0, 0, kRowWidth, 600, s.parent.Get(), nullptr, ::GetModuleHandleW(nullptr),
                                   nullptr));
    if (!s.list) return false;
    for (int i = 0; i < kRows; ++i) {
        std::unique_ptr<BarItem> item(new (std::nothrow) BarItem);
        if (!item) return false;
        item->name = L"Picture " + std::to_wstring(i + 1);
        item->imageBitmap = LoadItemImage(pngPath.c_str());
        item->imagePath = pngPath;
        if (!item->imageBitmap || ItemList(s.list.Get(), s.settings).Append(std::move(item)) < 0) return false;
    }
    s.target.Reset(::CreateCompatibleDC(screen));
    s.targetBitmap.Reset(::CreateCompatibleBitmap(screen, kRowWidth, kRows * kRowHeight));
    if (!s.target || !s.targetBitmap) return false;
    ::SelectObject(s.target.Get(), s.targetBitmap.Get());
    return true;
}

// One full repaint of all rows through the bar's row painter. Milliseconds.
double PaintRowsOnce(PaintSurfaces& s) {
    LARGE_INTEGER start{};
    LARGE_INTEGER end{};
    ::QueryPerformanceCounter(&start);
    for (int i = 0; i < kRows; ++i) {
        DRAWITEMSTRUCT draw{};
        draw.CtlType = ODT_LISTBOX;
        draw.itemID = UINT(i);
        draw.itemAction = ODA_DRAWENTIRE;
        draw.hwndItem = s.list.Get();
        draw.hDC = s.target.Get();
        draw.rcItem = RECT{0, i * kRowHeight, kRowWidth, (i + 1) * kRowHeight};
        draw.itemData = ULONG_PTR(::SendMessageW(s.list.Get(), LB_GETITEMDATA, WPARAM(i), 0));
        DrawBarRow(draw, s.settings, s.rows);
    }
    ::QueryPerformanceCounter(&end);
    return Milliseconds(start, end);
}

struct Figures {
    double median;
    double best;
};

// Rounds of a and b alternate, so that both meet the same state of the machine.
template <class A, class B>
std::pair<Figures, Figures> MeasureAlternating(A a, B b) {
    a();  // warm-up
    b();
    std::vector<double> timesA;
    std::vector<double> timesB;
    for (int round = 0; round < kRounds; ++round) {
        timesA.push_back(a());
        timesB.push_back(b());
    }
    auto figures = [](std::vector<double>& times) {
        std::sort(times.begin(), times.end());
        return Figures{times[times.size() / 2], times.front()};
    };
    return {figures(timesA), figures(timesB)};
}

void PrintFigures(const char* what, const Figures& f) {
    std::printf("%-8s median %8.3f ms per paint (%7.1f us per row), best %8.3f ms\n", what, f.median,
                f.median * 1000.0 / kRows, f.best);
}

}  // namespace

int wmain() {
    bench::BenchReport report;
    GdiplusSession gdiplus;
    if (!gdiplus.Started()) {
        report.Fail("GDI+ did not start");
        return report.ExitCode();
    }
    const std::wstring pngPath = bench::UniqueTempPath(L"paint_rows") + L".png";
    if (!WriteSamplePng(pngPath)) {
        report.Fail("the sample picture could not be written");
        return report.ExitCode();
    }

    {
        WindowDc screen(nullptr);
        FloorSurfaces floor;
        PaintSurfaces paint;
        if (MakeFloorSurfaces(screen.Get(), pngPath, floor) && MakePaintSurfaces(screen.Get(), pngPath, paint)) {
            std::printf("paint_rows: %d rows of %dx%d, %dx%d PNG pictures into a %dx%d image box, %d rounds\n",
                        kRows, kRowWidth, kRowHeight, kPictureEdge, kPictureEdge, kItemSize, kItemSize,
                        kRounds);
            const auto figures = MeasureAlternating([&] { return PaintFloorOnce(floor); },
                                                    [&] { return PaintRowsOnce(paint); });
            PrintFigures("floor", figures.first);
            PrintFigures("paint", figures.second);
            report.Ratio("paint / floor", figures.second.median / figures.first.median, 1.2);
        } else {
            report.Fail("the drawing surfaces could not be made");
        }
    }
    ::DeleteFileW(pngPath.c_str());
    return report.ExitCode();
}
