/*
 * Keeps memory DCs with bitmaps alive between paints. Fit returns a surface's DC when the kept
 * bitmap is deep enough, tall enough and wide enough; otherwise it frees the surface and makes a
 * new one. Free selects the original object back before anything is deleted.
 */
#include "bar/RowSurfaces.h"

#include "support/PixelBitmap.h"

namespace {

int ColourDepth(HDC dc) noexcept { return ::GetDeviceCaps(dc, BITSPIXEL) * ::GetDeviceCaps(dc, PLANES); }

}  // namespace

HDC RowSurfaces::Surface::Fit(HDC target, int width, int height, bool exactWidth) noexcept {
    if (width <= 0 || height <= 0) return nullptr;
    // A pixel surface is always 32-bit, so only the blend surface asks the target's device for its
    // depth.
    const int depth = pixels_ ? 32 : ColourDepth(target);
    // For example, a row surface kept at 200 x 24 serves a request for 200 x 20, but a request for
    // 180 x 20 makes a new one; the blend surface may be wider than asked.
    const bool fits = dc_ && bitmap_ && depth == depth_ && height <= height_ &&
                      (exactWidth ? width == width_ : width <= width_);
    if (fits) return dc_.Get();
    Free();
    dc_.Reset(::CreateCompatibleDC(target));
    if (!dc_) return nullptr;
    if (pixels_)
        bitmap_ = NewPixelBitmap(width, height);
    else
        bitmap_.Reset(::CreateCompatibleBitmap(target, width, height));
    if (!bitmap_) {
        dc_.Reset();
        return nullptr;
    }
    original_ = ::SelectObject(dc_.Get(), bitmap_.Get());
    width_ = width;
    height_ = height;
    depth_ = depth;
    return dc_.Get();
}

void RowSurfaces::Surface::Free() noexcept {
    // The bitmap is selected out before either goes.
    if (dc_ && original_) ::SelectObject(dc_.Get(), original_);
    original_ = nullptr;
    dc_.Reset();
    bitmap_.Reset();
    width_ = height_ = depth_ = 0;
}

HDC RowSurfaces::SourceDc(HDC target) noexcept {
    const int depth = ColourDepth(target);
    if (!source_ || depth != sourceDepth_) {
        source_.Reset(::CreateCompatibleDC(target));
        sourceDepth_ = depth;
    }
    return source_.Get();
}

void RowSurfaces::Free() noexcept {
    row_.Free();
    blend_.Free();
    source_.Reset();
    sourceDepth_ = 0;
}
