/*
 * Makes the hidden layered popup that floats a dragged row, and fills it with a picture of that
 * row. TakeRowPicture copies the row's pixels from the bar's client area into a bitmap. It redraws
 * that copy through GDI+ into a premultiplied 32-bit section and hands the section to
 * UpdateLayeredWindow at the row's screen position. Create must have made the window first, and
 * the window stays hidden.
 */
#include "bar/DraggerWindow.h"

#include <gdiplus.h>

#include "support/GdiplusHandles.h"
#include "support/PixelBitmap.h"

namespace {

namespace gdip = Gdiplus::DllExports;

}  // namespace

UniqueHWnd DraggerWindow::Create() noexcept {
    // The stock "Static" class means no class of its own has to be registered, and WS_EX_LAYERED
    // lets UpdateLayeredWindow supply the whole content.
    return UniqueHWnd(::CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW, L"Static", kWindowName, WS_POPUP,
                                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                                        nullptr, nullptr, nullptr));
}

bool DraggerWindow::TakeRowPicture(HWND window, HWND bar, const RECT& row) noexcept {
    const int w = row.right - row.left;
    const int h = row.bottom - row.top;
    // An empty or inverted row gives up before any DC is taken: top 40 and bottom 40 make h 0.
    if (!window || w <= 0 || h <= 0) return false;
    WindowDc barDc(bar);
    WindowDc screen(nullptr);
    if (!barDc || !screen) return false;

    // The row as it shows now (painted hot), copied from the bar's client area.
    UniqueMemoryDc copyDc(::CreateCompatibleDC(screen.Get()));
    // The bitmap is made compatible with the screen, not with the memory DC, whose default bitmap
    // is monochrome.
    UniqueHBitmap copy(::CreateCompatibleBitmap(screen.Get(), w, h));
    if (!copyDc || !copy) return false;
    {
        // The scope takes the copy out of copyDc again before GDI+ reads it.
        SelectScope selected(copyDc.Get(), copy.Get());
        if (!::BitBlt(copyDc.Get(), 0, 0, w, h, barDc.Get(), row.left, row.top, SRCCOPY)) return false;
    }

    // Drawn through GDI+ into a premultiplied 32-bit section: every pixel
    // opaque, so the window's constant alpha alone makes it translucent.
    void* bits = nullptr;
    UniqueHBitmap picture = NewPixelBitmap(w, h, &bits);
    if (!picture || !bits) return false;
    {
        UniqueGpBitmap source;
        UniqueGpBitmap canvas;
        UniqueGpGraphics graphics;
        if (gdip::GdipCreateBitmapFromHBITMAP(copy.Get(), nullptr, source.Put()) != Gdiplus::Ok) return false;
        // The canvas writes straight into the section's bits at 4 bytes a pixel: a 200-pixel row
        // has a stride of 800.
        if (gdip::GdipCreateBitmapFromScan0(w, h, w * 4, PixelFormat32bppPARGB, static_cast<BYTE*>(bits),
                                            canvas.Put()) != Gdiplus::Ok ||
            gdip::GdipGetImageGraphicsContext(canvas.Get(), graphics.Put()) != Gdiplus::Ok)
            return false;
        gdip::GdipDrawImageRectI(graphics.Get(), source.Get(), 0, 0, w, h);
        // A synchronous flush makes sure the pixels are in the section before UpdateLayeredWindow
        // reads it.
        gdip::GdipFlush(graphics.Get(), Gdiplus::FlushIntentionSync);
    }

    UniqueMemoryDc pictureDc(::CreateCompatibleDC(screen.Get()));
    if (!pictureDc) return false;
    SelectScope selected(pictureDc.Get(), picture.Get());
    // The row's client corner becomes a screen point, so the picture lands over the row.
    POINT destination{row.left, row.top};
    ::ClientToScreen(bar, &destination);
    SIZE size{w, h};
    POINT source{0, 0};
    // With per-pixel alpha 255 and constant alpha 150, each pixel shows at 150/255.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, kOpacity, AC_SRC_ALPHA};
    return ::UpdateLayeredWindow(window, screen.Get(), &destination, &size, pictureDc.Get(), &source, 0, &blend,
                                 ULW_ALPHA) != FALSE;
}
