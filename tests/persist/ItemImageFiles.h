// Picture files made by the tests themselves (icons written byte by byte, other
// formats through GDI+'s encoders) and the pixels of a bitmap read back.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "PictureFile.h"
#include "support/GdiplusHandles.h"
#include "support/GdiplusSession.h"

// A folder of its own under %TEMP%, emptied and removed at scope end.
class ScratchFolder {
public:
    ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder();
    std::wstring Path(const wchar_t* name) const { return folder_ + L"\\" + name; }

private:
    std::wstring folder_;
};

// One icon image: 32 bits per pixel (pixels are ARGB) or a palette of 2 or 16
// colours (pixels are palette indexes). Pixels and mask run top row first; a
// true mask entry is a white (transparent) AND-mask pixel.
struct IconImage {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 32;
    std::vector<RGBQUAD> palette;
    std::vector<uint32_t> pixels;
    std::vector<bool> transparent;
};

// Test icons are 32 x 32 pixels in four 16 x 16 quadrants, top left, top right,
// bottom left, bottom right, so that the centre of each quadrant keeps its value
// when the icon is scaled.
constexpr int kQuadrantIconSize = 32;
struct Quadrant {
    uint32_t pixel;    // ARGB, or a palette index
    bool transparent;  // AND mask white
};
IconImage QuadrantIcon(int bitsPerPixel, const Quadrant (&quadrants)[4],
                       std::vector<RGBQUAD> palette = {});
// Centre of quadrant 0..3 in a square picture of the given edge.
POINT QuadrantCentre(int quadrant, int edge);

// A 32-bit icon with an alpha channel: opaque red, half-transparent green,
// transparent, quarter-opaque blue; the mask is white only where alpha is 0, as
// icon editors write it.
extern const Quadrant kAlphaQuadrants[4];
// A 4-bit icon (palette kSixteenColours: black, red, blue, white, then black):
// red and black under a black mask, black and blue under a white one.
extern const Quadrant kPaletteQuadrants[4];
extern const std::vector<RGBQUAD> kSixteenColours;

// Writes an icon file with that one image.
bool WriteIconFile(const std::wstring& path, const IconImage& image);
bool WriteFileBytes(const std::wstring& path, const void* data, size_t size);
bool WriteTextFile(const std::wstring& path, const char* text);

// Encodes a width x height ARGB picture with the GDI+ encoder of mimeType.
using host::WritePictureFile;

// The pixels of a bitmap as 32-bit values, top row first.
struct BitmapPixels {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    Gdiplus::PixelFormat pixelFormat = 0;  // GDI+ bitmaps only
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
BitmapPixels ReadPixels(HBITMAP bitmap);
BitmapPixels ReadPixels(Gdiplus::GpBitmap* bitmap);

inline unsigned AlphaOf(uint32_t pixel) { return pixel >> 24; }
inline unsigned RedOf(uint32_t pixel) { return (pixel >> 16) & 0xFF; }
inline unsigned GreenOf(uint32_t pixel) { return (pixel >> 8) & 0xFF; }
inline unsigned BlueOf(uint32_t pixel) { return pixel & 0xFF; }
