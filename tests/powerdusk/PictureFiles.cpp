/*
 * Builds small one-colour picture files for the picture tests: a 24-bit bitmap and a one-image
 * 32-bit icon as bytes in memory, and an enhanced metafile written straight to a path through GDI.
 * Append copies a struct's raw bytes onto a string, AppendPixels adds padded rows of
 * blue-green-red (and alpha) pixels, and Header makes the info header that both the bitmap and the
 * icon use. BitmapFileBytes and IconFileBytes put these pieces together in file order and return
 * the bytes for the caller to write.
 */
#include "PictureFiles.h"

#include <cstring>

#include "support/TestPaths.h"

namespace powerdusk_test {
namespace {

// The object's bytes are copied as they lie in memory, so the file layout follows the struct's
// packing and the machine's little-endian order.
template <class T>
void Append(std::string& bytes, const T& value) {
    bytes.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

void AppendPixels(std::string& bytes, int width, int height, COLORREF color, int bytesPerPixel) {
    // Each row is rounded up to a multiple of four bytes, as bitmap rows must be. For example,
    // width 20 at 3 bytes per pixel gives 60, which needs no padding, while width 5 gives 15,
    // which rounds up to 16 with the extra byte left zero.
    int rowBytes = (width * bytesPerPixel + 3) & ~3;
    // A positive height means the rows run bottom-up, but every row holds the same colour, so the
    // order they are written in does not matter.
    for (int y = 0; y < height; ++y) {
        std::string row(static_cast<size_t>(rowBytes), '\0');
        for (int x = 0; x < width; ++x) {
            char* pixel = &row[static_cast<size_t>(x * bytesPerPixel)];
            // The bytes are stored blue, green, red, which is the reverse of COLORREF's order; a
            // fourth byte, when there is one, is alpha set fully opaque.
            pixel[0] = static_cast<char>(GetBValue(color));
            pixel[1] = static_cast<char>(GetGValue(color));
            pixel[2] = static_cast<char>(GetRValue(color));
            if (bytesPerPixel == 4) pixel[3] = static_cast<char>(0xFF);
        }
        bytes += row;
    }
}

// biSizeImage stays zero, which BI_RGB allows.
BITMAPINFOHEADER Header(int width, int height, int bitCount) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bitCount);
    header.biCompression = BI_RGB;
    return header;
}

}  // namespace

std::string BitmapFileBytes(int width, int height, COLORREF color) {
    std::string pixels;
    AppendPixels(pixels, width, height, color, 3);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;  // "BM"
    // At 24 bits there is no colour table, so the pixels start right after the two headers.
    file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    // For example, 20 x 10 gives 14 + 40 = 54 header bytes plus 60 * 10 = 600 pixel bytes, for a
    // total of 654.
    file.bfSize = static_cast<DWORD>(file.bfOffBits + pixels.size());
    std::string bytes;
    Append(bytes, file);
    Append(bytes, Header(width, height, 24));
    return bytes + pixels;
}

std::string IconFileBytes(int size, COLORREF color) {
    std::string image;
    // An icon image stores its colour rows and then its mask rows: twice as high.
    Append(image, Header(size, size * 2, 32));
    AppendPixels(image, size, size, color, 4);
    // Mask rows hold one bit per pixel, padded to 32 bits; at size 32 that is 4 bytes per row and
    // 128 bytes in all. Zero bits leave every pixel drawn from the colour rows.
    int maskRowBytes = ((size + 31) / 32) * 4;
    image.append(static_cast<size_t>(maskRowBytes * size), '\0');

    std::string bytes;
    const WORD directory[3] = {0, 1, 1};  // reserved, type icon, one image
    Append(bytes, directory);
    // Width, height, colour count and reserved each take one byte, so the size has to fit in a
    // byte.
    BYTE sizes[4] = {static_cast<BYTE>(size), static_cast<BYTE>(size), 0, 0};
    Append(bytes, sizes);
    const WORD planesAndBits[2] = {1, 32};
    Append(bytes, planesAndBits);
    Append(bytes, static_cast<DWORD>(image.size()));
    // The offset is the 6-byte directory header plus the single 16-byte entry, which is 22.
    Append(bytes, static_cast<DWORD>(6 + 16));  // the image follows this one entry
    return bytes + image;
}

bool WriteMetafile(const std::wstring& path, int width, int height, COLORREF color) {
    // The screen DC supplies the dots per inch; for example, 40 pixels at 96 dpi become MulDiv(40,
    // 2540, 96) = 1058 hundredths of a millimetre.
    HDC screen = ::GetDC(nullptr);
    // The frame is in hundredths of a millimetre.
    RECT frame{0, 0, ::MulDiv(width, 2540, ::GetDeviceCaps(screen, LOGPIXELSX)),
               ::MulDiv(height, 2540, ::GetDeviceCaps(screen, LOGPIXELSY))};
    HDC recording = ::CreateEnhMetaFileW(screen, path.c_str(), &frame, nullptr);
    ::ReleaseDC(nullptr, screen);
    if (!recording) return false;
    HBRUSH brush = ::CreateSolidBrush(color);
    // With the default mapping mode, logical units are pixels, so the fill covers exactly width x
    // height.
    RECT fill{0, 0, width, height};
    ::FillRect(recording, &fill, brush);
    ::DeleteObject(brush);
    // Closing the recording writes the file, so a false return here means the file may be
    // incomplete; deleting the handle afterwards leaves the file on disk.
    HENHMETAFILE done = ::CloseEnhMetaFile(recording);
    if (!done) return false;
    ::DeleteEnhMetaFile(done);
    return true;
}

std::wstring BlueJpegPath() { return testsupport::TestDataFolder() + L"\\powerdusk\\blue.jpg"; }

}  // namespace powerdusk_test
