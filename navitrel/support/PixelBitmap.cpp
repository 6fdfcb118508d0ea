/*
 * Builds the description of 32-bit top-down pixels and makes a DIB section from it, handing its
 * pixel memory back to the caller.
 */
#include "support/PixelBitmap.h"

BITMAPINFO TopDownPixelInfo(int width, int height) noexcept {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

UniqueHBitmap NewPixelBitmap(int width, int height, void** bits) noexcept {
    const BITMAPINFO info = TopDownPixelInfo(width, height);
    void* pixels = nullptr;
    UniqueHBitmap bitmap(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0));
    // bits is null whenever the bitmap is, so a caller never keeps a pointer from a failed call.
    if (bits) *bits = bitmap ? pixels : nullptr;
    return bitmap;
}
