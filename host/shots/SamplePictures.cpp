/*
 * Draws three sample pictures with GDI+ and writes them into a folder: a JPEG sky, a PNG star on a
 * transparent background, and an icon file assembled byte by byte. WriteSamplePictures starts the
 * GDI+ session that all drawing needs, then runs each drawer from a table, reporting each failure
 * on stderr and going on to the next. For the icon, each size is drawn to an ARGB bitmap,
 * converted to the icon format's bottom-up colours plus mask, and the file is prefixed with a
 * directory whose offsets follow from those images' byte sizes.
 */
#include "SamplePictures.h"

#include <windows.h>
#include <gdiplus.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "PngEncoder.h"
#include "support/GdiplusSession.h"
#include "support/Handles.h"

namespace shots {

namespace {

// {557CF401-1A04-11D3-9A73-0000F81EF32E}: GDI+'s JPEG encoder.
const CLSID kJpegEncoder = {0x557cf401, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
using host::kPngEncoder;

// Takes red, green, blue, then alpha (opaque by default), while Gdiplus::Color takes alpha first.
Gdiplus::Color Rgb(BYTE r, BYTE g, BYTE b, BYTE a = 255) { return Gdiplus::Color(a, r, g, b); }

// A five-pointed star centred at (cx, cy).
std::vector<Gdiplus::PointF> StarPoints(float cx, float cy, float outer, float inner) {
    std::vector<Gdiplus::PointF> points;
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart, alternating outer and inner radius, starting straight up in
        // y-down coordinates: i = 0 lands at (cx, cy - outer), i = 1 at the inner radius 36
        // degrees clockwise.
        const double angle = -pi / 2 + i * pi / 5;
        const float radius = (i % 2 == 0) ? outer : inner;
        points.emplace_back(cx + float(radius * std::cos(angle)), cy + float(radius * std::sin(angle)));
    }
    return points;
}

// The evening sky behind Powerdusk's controls: deep blue above, a warm band
// at the horizon and the sun half set on the left.
bool DrawDusk(const std::wstring& path) {
    // 24 bits without alpha, as the JPEG holds none.
    Gdiplus::Bitmap picture(355, 73, PixelFormat24bppRGB);
    Gdiplus::Graphics g(&picture);
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    // The two end colours are replaced by the three stops set below; the 0 to 60 span matches the
    // sky rectangle above the land.
    Gdiplus::LinearGradientBrush sky(Gdiplus::Point(0, 0), Gdiplus::Point(0, 60), Rgb(0x1c, 0x24, 0x4e),
                                     Rgb(0xf0, 0x8a, 0x4b));
    Gdiplus::Color colors[] = {Rgb(0x1c, 0x24, 0x4e), Rgb(0x5b, 0x3a, 0x7a), Rgb(0xf0, 0x8a, 0x4b)};
    Gdiplus::REAL positions[] = {0.0f, 0.55f, 1.0f};
    sky.SetInterpolationColors(colors, positions, 3);
    g.FillRectangle(&sky, 0, 0, 355, 60);
    Gdiplus::SolidBrush sun(Rgb(0xff, 0xd2, 0x6a));
    g.FillEllipse(&sun, 150, 47, 34, 34);
    Gdiplus::SolidBrush land(Rgb(0x24, 0x1a, 0x33));
    // Drawn after the sun, the land from y 60 covers its lower part: the disc starts at y 47, so
    // 13 of its 34 pixels stay above the horizon.
    g.FillRectangle(&land, 0, 60, 355, 13);
    return picture.Save(path.c_str(), &kJpegEncoder, nullptr) == Gdiplus::Ok;
}

bool DrawStar(const std::wstring& path) {
    Gdiplus::Bitmap picture(64, 64, PixelFormat32bppARGB);
    Gdiplus::Graphics g(&picture);
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    // Cleared to transparent so the PNG keeps alpha zero outside the star.
    g.Clear(Rgb(0, 0, 0, 0));
    // With outer radius 30 around y 34 the top point sits at y 4, where the fill gradient begins.
    const std::vector<Gdiplus::PointF> star = StarPoints(32, 34, 30, 12);
    Gdiplus::LinearGradientBrush fill(Gdiplus::Point(0, 4), Gdiplus::Point(0, 62), Rgb(0xff, 0xe0, 0x6a),
                                      Rgb(0xf0, 0x9a, 0x1c));
    g.FillPolygon(&fill, star.data(), INT(star.size()));
    Gdiplus::Pen edge(Rgb(0xb0, 0x60, 0x10), 2.0f);
    edge.SetLineJoin(Gdiplus::LineJoinRound);
    g.DrawPolygon(&edge, star.data(), INT(star.size()));
    return picture.Save(path.c_str(), &kPngEncoder, nullptr) == Gdiplus::Ok;
}

// Powerdusk's window icon at one size: a dusk disc with the sun setting.
std::unique_ptr<Gdiplus::Bitmap> DrawIconImage(int size) {
    std::unique_ptr<Gdiplus::Bitmap> picture(new Gdiplus::Bitmap(size, size, PixelFormat32bppARGB));
    Gdiplus::Graphics g(picture.get());
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    g.Clear(Rgb(0, 0, 0, 0));
    const float s = float(size);
    Gdiplus::LinearGradientBrush sky(Gdiplus::PointF(0, 0), Gdiplus::PointF(0, s), Rgb(0x2a, 0x2f, 0x6e),
                                     Rgb(0xf0, 0x8a, 0x4b));
    // Inset by half a pixel so the antialiased edge stays inside the bitmap.
    g.FillEllipse(&sky, 0.5f, 0.5f, s - 1.5f, s - 1.5f);
    Gdiplus::SolidBrush sun(Rgb(0xff, 0xd2, 0x6a));
    // The clip ends the sun at 68% of the height: for 32 pixels the disc spans y 13.44 to 27.52
    // and is cut at 21.76, so it shows half set.
    g.SetClip(Gdiplus::RectF(0, 0, s, s * 0.68f));
    g.FillEllipse(&sun, s * 0.28f, s * 0.42f, s * 0.44f, s * 0.44f);
    return picture;
}

void Append(std::vector<BYTE>& out, const void* data, size_t size) {
    const BYTE* bytes = static_cast<const BYTE*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

// One icon image as an icon file stores it: a header, the 32-bit colours
// bottom-up with their alpha, and the mask (set where fully transparent).
bool AppendIconImage(Gdiplus::Bitmap& picture, std::vector<BYTE>& out) {
    const int size = int(picture.GetWidth());
    Gdiplus::Rect all(0, 0, size, size);
    Gdiplus::BitmapData data{};
    if (picture.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok)
        return false;
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = size;
    header.biHeight = size * 2;  // colours and mask
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    Append(out, &header, sizeof(header));
    // Mask rows hold one bit per pixel padded to four bytes: 32 or 16 pixels both give a stride of
    // 4.
    const int maskStride = ((size + 31) / 32) * 4;
    std::vector<BYTE> mask(size_t(maskStride) * size, 0);
    // Rows go out from the bottom because the icon's bitmap is bottom-up; the mask row index size
    // - 1 - y keeps the mask in the same order.
    for (int y = size - 1; y >= 0; --y) {
        // Rows are stepped by the locked stride, not by width times four, as LockBits sets the row
        // pitch.
        const auto* row = reinterpret_cast<const UINT32*>(static_cast<const BYTE*>(data.Scan0) + y * data.Stride);
        Append(out, row, size_t(size) * 4);
        BYTE* maskRow = &mask[size_t(size - 1 - y) * maskStride];
        for (int x = 0; x < size; ++x)
            if ((row[x] >> 24) == 0) maskRow[x / 8] |= BYTE(0x80 >> (x % 8));
    }
    picture.UnlockBits(&data);
    Append(out, mask.data(), mask.size());
    return true;
}

bool DrawIcon(const std::wstring& path) {
    const int sizes[] = {32, 16};
    std::vector<std::vector<BYTE>> images;
    for (int size : sizes) {
        std::unique_ptr<Gdiplus::Bitmap> picture = DrawIconImage(size);
        images.emplace_back();
        if (!AppendIconImage(*picture, images.back())) return false;
    }
    std::vector<BYTE> file;
    // The icon directory header: reserved 0, type 1 for an icon, then the image count.
    const WORD directory[3] = {0, 1, WORD(images.size())};
    Append(file, directory, sizeof(directory));
    // Image data follows the 6-byte header and one 16-byte entry per image: with two images the
    // first starts at 38.
    DWORD offset = DWORD(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        // Width and height are single bytes; the two zeros are colour count and reserved. The size
        // and offset written next complete the 16 bytes.
        const BYTE entry[8] = {BYTE(sizes[i]), BYTE(sizes[i]), 0, 0, 1, 0, 32, 0};  // planes 1, 32 bits
        Append(file, entry, sizeof(entry));
        const DWORD bytes = DWORD(images[i].size());
        Append(file, &bytes, sizeof(bytes));
        Append(file, &offset, sizeof(offset));
        offset += bytes;
    }
    for (const std::vector<BYTE>& image : images) Append(file, image.data(), image.size());
    UniqueFileHandle out(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out) return false;
    DWORD written = 0;
    // Success needs every byte written, not just a successful call.
    return ::WriteFile(out.Get(), file.data(), DWORD(file.size()), &written, nullptr) && written == file.size();
}

}  // namespace

bool WriteSamplePictures(const std::wstring& folder) {
    // The session outlives every Bitmap, since each drawer destroys its own before returning.
    GdiplusSession session;
    if (!session.Started()) return false;
    const struct {
        const wchar_t* name;
        bool (*draw)(const std::wstring&);
    } pictures[] = {{L"dusk.jpg", DrawDusk}, {L"powerdusk.ico", DrawIcon}, {L"star.png", DrawStar}};
    bool all = true;
    for (const auto& picture : pictures) {
        const std::wstring path = folder + L"\\" + picture.name;
        // A failed picture does not stop the rest; the result only reports that one failed.
        if (picture.draw(path)) continue;
        fwprintf(stderr, L"navitrel-shots: could not write %ls\n", path.c_str());
        all = false;
    }
    return all;
}

}  // namespace shots
