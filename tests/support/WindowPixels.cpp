/*
 * Wraps an image captured once at construction and answers colour queries over rectangles clipped
 * to the image, so callers may pass rectangles that reach past its edges.
 */
#include "WindowPixels.h"

#include <algorithm>

namespace testsupport {

namespace {

RECT Clip(const RECT& rect, int width, int height) {
    // A rectangle wholly outside ends with right at most left, so the loops run zero times; {-5,
    // 2, 300, 9} on a 200x100 image gives {0, 2, 200, 9}.
    return RECT{std::max<LONG>(rect.left, 0), std::max<LONG>(rect.top, 0),
                std::min<LONG>(rect.right, width), std::min<LONG>(rect.bottom, height)};
}

}  // namespace

WindowPixels::WindowPixels(HWND hwnd) { host::CaptureClient(hwnd, image_); }

int WindowPixels::Count(COLORREF colour, const RECT& rect) const {
    RECT r = Clip(rect, Width(), Height());
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (At(x, y) == colour) ++count;
    return count;
}

int WindowPixels::Count(COLORREF colour) const { return Count(colour, RECT{0, 0, Width(), Height()}); }

bool WindowPixels::AnyOtherThan(COLORREF colour, const RECT& rect) const {
    RECT r = Clip(rect, Width(), Height());
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (At(x, y) != colour) return true;
    return false;
}

bool WindowPixels::SavePng(const std::wstring& path) const { return host::SavePng(image_, path.c_str()); }

}  // namespace testsupport
