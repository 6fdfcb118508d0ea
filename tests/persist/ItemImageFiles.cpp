/*
 * Writes icon files from in-memory images and reads bitmaps back as pixels for the image tests.
 * QuadrantIcon fills an IconImage whose four quarters each take one Quadrant's pixel value and
 * transparency; WriteIconFile serialises it as a one-image icon file, with directory, entry, a
 * BITMAPINFOHEADER of doubled height, palette, colour rows and AND mask. The two ReadPixels
 * overloads turn a GDI or GDI+ bitmap into 32-bit, top-row-first pixels, and QuadrantCentre gives
 * the point at which each quarter is checked. ScratchFolder holds a temporary folder for such
 * files and empties it when destroyed.
 */
#include "ItemImageFiles.h"

#include <cstring>

#include "support/Handles.h"
#include "support/TestPaths.h"

namespace gdip = Gdiplus::DllExports;

namespace {

#pragma pack(push, 2)
// Packing to 2 keeps these structs byte for byte as the file lays them out, since Append writes
// their raw bytes.
struct IconDirectory {
    WORD reserved;
    WORD type;
    WORD count;
};
// Width and height are single bytes, so an image of 256 pixels would be written as 0.
struct IconDirectoryEntry {
    BYTE width;
    BYTE height;
    BYTE colorCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytesInResource;
    DWORD imageOffset;
};
#pragma pack(pop)

// Each DIB row is padded to whole 32-bit words: width 5 at 4 bits is 20 bits, (20 + 31) / 32 = 1
// word, 4 bytes; width 33 at 1 bit needs 2 words, 8 bytes.
size_t RowBytes(int width, int bitsPerPixel) {
    return static_cast<size_t>((width * bitsPerPixel + 31) / 32) * 4;
}

// Copies the value's raw bytes, so T must be a plain struct with no padding the file does not
// expect.
template <class T>
void Append(std::vector<BYTE>& bytes, const T& value) {
    const BYTE* first = reinterpret_cast<const BYTE*>(&value);
    bytes.insert(bytes.end(), first, first + sizeof(T));
}

// The XOR (colour) rows, bottom row first as in a DIB.
void AppendColourRows(std::vector<BYTE>& bytes, const IconImage& image) {
    const size_t rowBytes = RowBytes(image.width, image.bitsPerPixel);
    for (int y = image.height - 1; y >= 0; --y) {
        std::vector<BYTE> row(rowBytes, 0);
        for (int x = 0; x < image.width; ++x) {
            // image.pixels holds the top row first, at index y * width + x, while the loop writes
            // the bottom row first.
            const uint32_t pixel = image.pixels[static_cast<size_t>(y) * image.width + x];
            switch (image.bitsPerPixel) {
            case 32:
                std::memcpy(&row[static_cast<size_t>(x) * 4], &pixel, 4);  // B, G, R, A
                break;
            case 4:
                // At 4 bits the even pixel takes the high nibble: values 2 and 1 at x = 0 and 1
                // make the byte 0x21.
                row[x / 2] |= static_cast<BYTE>((pixel & 0x0F) << ((x % 2) ? 0 : 4));
                break;
            case 1:
                // At 1 bit the leftmost pixel takes the top bit: x = 9 sets bit 6 of byte 1.
                row[x / 8] |= static_cast<BYTE>((pixel & 1) << (7 - x % 8));
                break;
            }
        }
        bytes.insert(bytes.end(), row.begin(), row.end());
    }
}

// The AND mask rows, bottom row first; a set bit is transparent.
void AppendMaskRows(std::vector<BYTE>& bytes, const IconImage& image) {
    const size_t rowBytes = RowBytes(image.width, 1);
    for (int y = image.height - 1; y >= 0; --y) {
        std::vector<BYTE> row(rowBytes, 0);
        for (int x = 0; x < image.width; ++x) {
            if (image.transparent[static_cast<size_t>(y) * image.width + x]) {
                row[x / 8] |= static_cast<BYTE>(1 << (7 - x % 8));
            }
        }
        bytes.insert(bytes.end(), row.begin(), row.end());
    }
}

}  // namespace

bool WriteFileBytes(const std::wstring& path, const void* data, size_t size) {
    // CREATE_ALWAYS replaces any existing file, and no sharing is allowed while it is open.
    UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD written = 0;
    // A short write counts as failure, as does a failed open.
    return ::WriteFile(file.Get(), data, static_cast<DWORD>(size), &written, nullptr) &&
           written == size;
}


ScratchFolder::ScratchFolder() {
    // The folder is made under a unique temporary path; a failure to create it shows only later,
    // when writes into it fail.
    folder_ = testsupport::UniqueTempPath(L"navitrel-images");
    ::CreateDirectoryW(folder_.c_str(), nullptr);
}

// Deletes only plain files; a subfolder would stay, and then RemoveDirectoryW would fail on the
// non-empty folder.
ScratchFolder::~ScratchFolder() {
    WIN32_FIND_DATAW found{};
    UniqueFindHandle search(::FindFirstFileW(Path(L"*").c_str(), &found));
    if (search) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ::DeleteFileW(Path(found.cFileName).c_str());
        } while (::FindNextFileW(search.Get(), &found));
    }
    ::RemoveDirectoryW(folder_.c_str());
}

// Read as 0xAARRGGBB, which is how AppendColourRows lays them out: opaque red, half-alpha green, a
// fully clear quarter with its mask bit set, and blue at alpha 0x40.
const Quadrant kAlphaQuadrants[4] = {
    {0xFFFF0000, false}, {0x8000FF00, false}, {0x00000000, true}, {0x400000FF, false}};
// Palette indices for the 4-bit and 1-bit icons; the lower two quarters are masked.
const Quadrant kPaletteQuadrants[4] = {{1, false}, {0, false}, {0, true}, {2, true}};
// RGBQUAD order is blue, green, red, so entry 1 is red and entry 2 blue; WriteIconFile writes the
// missing entries up to 16 as zero.
const std::vector<RGBQUAD> kSixteenColours = {
    {0, 0, 0, 0}, {0, 0, 0xFF, 0}, {0xFF, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0}};

IconImage QuadrantIcon(int bitsPerPixel, const Quadrant (&quadrants)[4],
                       std::vector<RGBQUAD> palette) {
    IconImage image;
    image.width = kQuadrantIconSize;
    image.height = kQuadrantIconSize;
    image.bitsPerPixel = bitsPerPixel;
    image.palette = std::move(palette);
    const int half = kQuadrantIconSize / 2;
    for (int y = 0; y < kQuadrantIconSize; ++y) {
        for (int x = 0; x < kQuadrantIconSize; ++x) {
            // Quarters are numbered 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right: a
            // pixel in the lower half and right half takes quadrants[3].
            const Quadrant& q = quadrants[(y < half ? 0 : 2) + (x < half ? 0 : 1)];
            image.pixels.push_back(q.pixel);
            image.transparent.push_back(q.transparent);
        }
    }
    return image;
}

POINT QuadrantCentre(int quadrant, int edge) {
    // Same numbering as QuadrantIcon, scaled to the given edge: for edge 32, quadrant 3 gives (24,
    // 24) and quadrant 0 gives (8, 8).
    return POINT{(quadrant % 2 == 0) ? edge / 4 : edge * 3 / 4, (quadrant < 2) ? edge / 4 : edge * 3 / 4};
}

bool WriteIconFile(const std::wstring& path, const IconImage& image) {
    const size_t colourBytes = RowBytes(image.width, image.bitsPerPixel) * image.height;
    const size_t maskBytes = RowBytes(image.width, 1) * image.height;
    // 1 << bits entries at 8 bits or fewer (16 at 4 bits, 2 at 1 bit); a 32-bit image has no
    // palette.
    const size_t paletteEntries = image.bitsPerPixel <= 8 ? (size_t{1} << image.bitsPerPixel) : 0;

    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = image.width;
    header.biHeight = image.height * 2;  // colour and mask
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(image.bitsPerPixel);
    header.biCompression = BI_RGB;
    // The image size covers both pixel blocks, colour then mask, each with padded rows.
    header.biSizeImage = static_cast<DWORD>(colourBytes + maskBytes);

    std::vector<BYTE> body;
    Append(body, header);
    for (size_t i = 0; i < paletteEntries; ++i) {
        Append(body, i < image.palette.size() ? image.palette[i] : RGBQUAD{});
    }
    AppendColourRows(body, image);
    AppendMaskRows(body, image);

    std::vector<BYTE> file;
    Append(file, IconDirectory{0, 1, 1});
    // colorCount is 16 only for a 4-bit image and 0 otherwise; the body starts right after the
    // 6-byte directory and the 16-byte entry, at offset 22.
    Append(file, IconDirectoryEntry{static_cast<BYTE>(image.width), static_cast<BYTE>(image.height),
                                    static_cast<BYTE>(paletteEntries == 16 ? 16 : 0), 0, 1,
                                    static_cast<WORD>(image.bitsPerPixel),
                                    static_cast<DWORD>(body.size()),
                                    sizeof(IconDirectory) + sizeof(IconDirectoryEntry)});
    file.insert(file.end(), body.begin(), body.end());
    return WriteFileBytes(path, file.data(), file.size());
}

bool WriteTextFile(const std::wstring& path, const char* text) {
    return WriteFileBytes(path, text, std::strlen(text));
}

// Asks GetDIBits for a 32-bit copy whatever the bitmap's own depth, which is reported in
// bitsPerPixel; if GetObjectW fails the result stays empty with its default fields.
BitmapPixels ReadPixels(HBITMAP bitmap) {
    BitmapPixels result;
    BITMAP info{};
    if (!::GetObjectW(bitmap, sizeof(info), &info)) return result;
    result.width = info.bmWidth;
    result.height = info.bmHeight;
    result.bitsPerPixel = info.bmBitsPixel;

    BITMAPINFO request{};
    request.bmiHeader.biSize = sizeof(request.bmiHeader);
    request.bmiHeader.biWidth = info.bmWidth;
    request.bmiHeader.biHeight = -info.bmHeight;  // top row first
    request.bmiHeader.biPlanes = 1;
    request.bmiHeader.biBitCount = 32;
    request.bmiHeader.biCompression = BI_RGB;
    result.pixels.assign(static_cast<size_t>(info.bmWidth) * info.bmHeight, 0);
    // GetDIBits needs a device context for the conversion; the screen's serves for any bitmap.
    WindowDc screen(nullptr);
    ::GetDIBits(screen.Get(), bitmap, 0, static_cast<UINT>(info.bmHeight), result.pixels.data(),
                &request, DIB_RGB_COLORS);
    return result;
}

BitmapPixels ReadPixels(Gdiplus::GpBitmap* bitmap) {
    BitmapPixels result;
    UINT width = 0;
    UINT height = 0;
    gdip::GdipGetImageWidth(bitmap, &width);
    gdip::GdipGetImageHeight(bitmap, &height);
    Gdiplus::PixelFormat format = 0;
    gdip::GdipGetImagePixelFormat(bitmap, &format);
    result.width = static_cast<int>(width);
    result.height = static_cast<int>(height);
    result.pixelFormat = format;
    result.bitsPerPixel = static_cast<int>(Gdiplus::GetPixelFormatSize(format));
    // The lock converts to 32-bit ARGB whatever format the bitmap holds, while pixelFormat and
    // bitsPerPixel report the stored one; if it fails the sizes are set but no pixels are.
    BitmapBitsLock pixels(bitmap, Gdiplus::GpRect(0, 0, result.width, result.height),
                          Gdiplus::ImageLockModeRead, PixelFormat32bppARGB);
    if (!pixels.Locked()) return result;
    for (UINT y = 0; y < height; ++y) {
        // Row32 reads each row by itself, so the lock's stride never reaches the result.
        const UINT32* row = pixels.Row32(y);
        result.pixels.insert(result.pixels.end(), row, row + width);
    }
    return result;
}
