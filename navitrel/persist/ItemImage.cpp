#include "persist/ItemImage.h"

#include <shlwapi.h>

#include <algorithm>
#include <cstring>

namespace gdip = Gdiplus::DllExports;

namespace {

// Background of every bitmap handed to GDI: fully transparent black, so that the
// colours come out premultiplied by their alpha.
constexpr Gdiplus::ARGB kTransparentBlack = 0x00000000;
constexpr int kAlphaBlendScreenDepth = 32;
constexpr UINT32 kAlphaBits = 0xFF000000u;
constexpr UINT32 kMaskLowByte = 0x000000FFu;

int ScreenBitsPerPixel() {
    WindowDc screen(nullptr);
    return screen ? ::GetDeviceCaps(screen.Get(), BITSPIXEL) : 0;
}

bool IsIconFilePath(const wchar_t* path) {
    const wchar_t* extension = ::PathFindExtensionW(path);
    return extension && ::lstrcmpiW(extension, L".ico") == 0;
}

UniqueHBitmap ToPremultipliedBitmap(Gdiplus::GpBitmap* bitmap) {
    UniqueHBitmap result;
    if (gdip::GdipCreateHBITMAPFromBitmap(bitmap, result.Put(), kTransparentBlack) != Gdiplus::Ok) {
        result.Release();  // whatever GDI+ left there is not ours
    }
    return result;
}

// A black-and-white icon has no colour bitmap; its mask holds the AND bits over
// the XOR bits, and the XOR bits (black or white) are its colours.
void TakeColoursFromXorHalf(const BitmapBitsLock& mask, const BitmapBitsLock& colour) {
    const UINT xorTop = mask.Height() / 2;
    const UINT rows = std::min(mask.Height() - xorTop, colour.Height());
    const UINT columns = std::min(mask.Width(), colour.Width());
    for (UINT y = 0; y < rows; ++y) {
        const UINT32* xorRow = mask.Row32(xorTop + y);
        UINT32* colourRow = colour.Row32(y);
        for (UINT x = 0; x < columns; ++x) colourRow[x] = xorRow[x] & ~kAlphaBits;
    }
}

// Where the AND mask is black (opaque) and the colour carries no alpha of its
// own, the colour pixel becomes fully opaque: OR-ing the mask pixel (0xFF000000)
// sets the alpha byte and keeps the colour. Pixels with alpha stay as they are.
// Only the area both pictures cover is walked (the mask of a black-and-white icon
// is twice the icon's height).
void ApplyMaskToColourWithoutAlpha(const BitmapBitsLock& mask, const BitmapBitsLock& colour) {
    const UINT rows = std::min(mask.Height(), colour.Height());
    const UINT columns = std::min(mask.Width(), colour.Width());
    for (UINT y = 0; y < rows; ++y) {
        const UINT32* maskRow = mask.Row32(y);
        UINT32* colourRow = colour.Row32(y);
        for (UINT x = 0; x < columns; ++x) {
            if ((maskRow[x] & kMaskLowByte) == 0 && (colourRow[x] & kAlphaBits) == 0) {
                colourRow[x] |= maskRow[x];
            }
        }
    }
}

// 32-bit screen: the icon's colour bitmap holds its own alpha byte (0 throughout
// for an icon without alpha channel); the AND mask restores transparency for those.
UniqueGpBitmap IconFromColourBitsAndMask(HICON icon, int width, int height) {
    ICONINFO info{};
    if (!::GetIconInfo(icon, &info)) return {};
    UniqueHBitmap colourBits(info.hbmColor);
    UniqueHBitmap maskBits(info.hbmMask);

    // An icon's hot spot is its centre.
    const INT pictureWidth = info.xHotspot ? static_cast<INT>(2 * info.xHotspot) : width;
    const INT pictureHeight = info.yHotspot ? static_cast<INT>(2 * info.yHotspot) : height;
    if (pictureWidth <= 0 || pictureHeight <= 0) return {};

    UniqueGpBitmap picture;
    if (gdip::GdipCreateBitmapFromScan0(pictureWidth, pictureHeight, 0, PixelFormat32bppARGB,
                                        nullptr, picture.Put()) != Gdiplus::Ok) {
        picture.Release();
        return {};
    }
    {
        const Gdiplus::GpRect all(0, 0, pictureWidth, pictureHeight);
        BitmapBitsLock colour(picture.Get(), all, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB);
        const LONG rowBytes = pictureWidth * 4;
        if (!colour.Locked() || colour.Data().Stride != rowBytes) return {};

        // A write lock's buffer starts undefined; what the colour bitmap does not
        // cover (no colour bitmap, or a smaller one) stays transparent black.
        const LONG bytes = rowBytes * pictureHeight;
        std::memset(colour.Row32(0), 0, static_cast<size_t>(bytes));
        if (colourBits) ::GetBitmapBits(colourBits.Get(), bytes, colour.Row32(0));

        UniqueGpBitmap mask;
        if (gdip::GdipCreateBitmapFromHBITMAP(maskBits.Get(), nullptr, mask.Put()) != Gdiplus::Ok) {
            mask.Release();
            return {};
        }
        UINT maskWidth = 0;
        UINT maskHeight = 0;
        gdip::GdipGetImageWidth(mask.Get(), &maskWidth);
        gdip::GdipGetImageHeight(mask.Get(), &maskHeight);
        const Gdiplus::GpRect maskArea(0, 0, static_cast<INT>(maskWidth), static_cast<INT>(maskHeight));
        BitmapBitsLock maskPixels(mask.Get(), maskArea, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB);
        if (!maskPixels.Locked()) return {};
        if (!colourBits) TakeColoursFromXorHalf(maskPixels, colour);
        ApplyMaskToColourWithoutAlpha(maskPixels, colour);
    }
    return picture;
}

// Other screens: GDI+ converts the icon at its own size.
UniqueGpBitmap IconThroughGdiplus(HICON icon) {
    UniqueGpBitmap iconBitmap;
    if (gdip::GdipCreateBitmapFromHICON(icon, iconBitmap.Put()) != Gdiplus::Ok) {
        iconBitmap.Release();
        return {};
    }
    UINT width = 0;
    UINT height = 0;
    gdip::GdipGetImageWidth(iconBitmap.Get(), &width);
    gdip::GdipGetImageHeight(iconBitmap.Get(), &height);

    UniqueGpBitmap picture;
    if (gdip::GdipCreateBitmapFromScan0(static_cast<INT>(width), static_cast<INT>(height), 0,
                                        PixelFormat32bppARGB, nullptr, picture.Put()) != Gdiplus::Ok) {
        picture.Release();
        return {};
    }
    UniqueGpGraphics graphics;
    if (gdip::GdipGetImageGraphicsContext(picture.Get(), graphics.Put()) != Gdiplus::Ok) {
        graphics.Release();
        return {};
    }
    gdip::GdipSetInterpolationMode(graphics.Get(), Gdiplus::InterpolationModeHighQualityBicubic);
    gdip::GdipDrawImageRectRectI(graphics.Get(), iconBitmap.Get(), 0, 0, static_cast<INT>(width),
                                 static_cast<INT>(height), 0, 0, static_cast<INT>(width),
                                 static_cast<INT>(height), Gdiplus::UnitPixel, nullptr, nullptr,
                                 nullptr);
    return picture;
}

// A copy of image no larger than kMaxItemImageEdge on either side, aspect
// kept (each side at least one pixel); none when it cannot be made.
UniqueGpBitmap ScaledToFit(Gdiplus::GpBitmap* image, UINT width, UINT height) {
    const double scale = double(kMaxItemImageEdge) / double(std::max(width, height));
    const INT newWidth = std::max<INT>(1, INT(width * scale + 0.5));
    const INT newHeight = std::max<INT>(1, INT(height * scale + 0.5));
    UniqueGpBitmap picture;
    if (gdip::GdipCreateBitmapFromScan0(newWidth, newHeight, 0, PixelFormat32bppARGB, nullptr, picture.Put()) !=
        Gdiplus::Ok) {
        picture.Release();
        return {};
    }
    UniqueGpGraphics graphics;
    if (gdip::GdipGetImageGraphicsContext(picture.Get(), graphics.Put()) != Gdiplus::Ok) {
        graphics.Release();
        return {};
    }
    gdip::GdipSetInterpolationMode(graphics.Get(), Gdiplus::InterpolationModeHighQualityBicubic);
    gdip::GdipSetPixelOffsetMode(graphics.Get(), Gdiplus::PixelOffsetModeHalf);
    gdip::GdipDrawImageRectRectI(graphics.Get(), image, 0, 0, newWidth, newHeight, 0, 0, INT(width), INT(height),
                                 Gdiplus::UnitPixel, nullptr, nullptr, nullptr);
    return picture;
}

}  // namespace

UniqueGpBitmap IconToAlphaBitmap(HICON icon, int width, int height, int screenBitsPerPixel) {
    if (!icon) return {};
    if (screenBitsPerPixel == kAlphaBlendScreenDepth) return IconFromColourBitsAndMask(icon, width, height);
    return IconThroughGdiplus(icon);
}

UniqueGpBitmap IconToAlphaBitmap(HICON icon, int width, int height) {
    if (!icon) return {};
    return IconToAlphaBitmap(icon, width, height, ScreenBitsPerPixel());
}

UniqueHBitmap LoadIconFileBitmap(int width, int height, const wchar_t* path) {
    UniqueHIcon icon(static_cast<HICON>(
        ::LoadImageW(nullptr, path, IMAGE_ICON, width, height, LR_LOADFROMFILE)));
    if (!icon) return {};
    UniqueGpBitmap picture = IconToAlphaBitmap(icon.Get(), width, height);
    icon.Reset();
    if (!picture) return {};
    return ToPremultipliedBitmap(picture.Get());
}

UniqueHBitmap LoadItemImage(const wchar_t* path) {
    if (IsIconFilePath(path)) return LoadIconFileBitmap(kItemIconFileSize, kItemIconFileSize, path);

    // A file that cannot be opened or decoded gives no image, as does one of no size.
    UniqueGpBitmap image;
    if (gdip::GdipCreateBitmapFromFileICM(path, image.Put()) != Gdiplus::Ok) {
        image.Release();
        return {};
    }
    UINT height = 0;
    UINT width = 0;
    gdip::GdipGetImageHeight(image.Get(), &height);
    if (height == 0) return {};
    gdip::GdipGetImageWidth(image.Get(), &width);
    if (width == 0) return {};
    // A large picture is kept at the most it is ever drawn at, scaled once here.
    if (width > UINT(kMaxItemImageEdge) || height > UINT(kMaxItemImageEdge)) {
        UniqueGpBitmap scaled = ScaledToFit(image.Get(), width, height);
        if (!scaled) return {};
        return ToPremultipliedBitmap(scaled.Get());
    }
    return ToPremultipliedBitmap(image.Get());
}
