// A window's pixels read back with BitBlt from its device context
// (GetDC(hwnd): the client area with its children as they are on screen).
#pragma once

#include <windows.h>
#include <string>
#include "WindowCapture.h"

namespace testsupport {

class WindowPixels {
public:
    // Captures the client area of hwnd now.
    explicit WindowPixels(HWND hwnd);

    bool Valid() const { return !image_.Empty(); }
    int Width() const { return image_.width; }
    int Height() const { return image_.height; }
    // COLORREF at client point (x, y); CLR_INVALID outside.
    COLORREF At(int x, int y) const { return image_.At(x, y); }
    // Pixels of colour inside rect (client coordinates, clipped to the image).
    int Count(COLORREF colour, const RECT& rect) const;
    int Count(COLORREF colour) const;
    // Whether rect holds any pixel other than colour.
    bool AnyOtherThan(COLORREF colour, const RECT& rect) const;
    // Writes the capture as a PNG, to look at a failing test.
    bool SavePng(const std::wstring& path) const;
    const host::WindowImage& Image() const { return image_; }

private:
    host::WindowImage image_;
};

}  // namespace testsupport
