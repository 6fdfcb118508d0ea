/*
 * Copies window or screen pixels with BitBlt into a 32-bit top-down DIB section and keeps them as
 * 0x00RRGGBB values in a WindowImage. It also saves such an image as a PNG through GDI+ and pumps
 * messages until a window stops receiving them. CopyFromDc does the copy for the client,
 * whole-window and screen captures, which differ only in device context and origin.
 */
#include "WindowCapture.h"

#include <gdiplus.h>
#include "PngEncoder.h"
#include "support/GdiplusSession.h"
#include "support/Handles.h"

namespace host {

namespace {

bool CopyFromDc(HDC source, int x, int y, int width, int height, WindowImage& out) {
    out = WindowImage();
    // out is reset first, so a failed capture leaves an empty image.
    if (!source || width <= 0 || height <= 0) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    UniqueHBitmap bitmap(::CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    UniqueMemoryDc memory(::CreateCompatibleDC(source));
    if (!bitmap || !memory || !bits) return false;
    {
        SelectScope select(memory.Get(), bitmap.Get());
        // GdiFlush makes the blit's output visible in bits before they are read.
        if (!::BitBlt(memory.Get(), 0, 0, width, height, source, x, y, SRCCOPY)) return false;
        ::GdiFlush();
    }
    const auto* pixels = static_cast<const uint32_t*>(bits);
    out.width = width;
    out.height = height;
    out.pixels.assign(pixels, pixels + static_cast<size_t>(width) * height);
    // The top byte BitBlt leaves is cleared, so each value is 0x00RRGGBB.
    for (uint32_t& pixel : out.pixels) pixel &= 0x00FFFFFF;
    return true;
}

}  // namespace

COLORREF WindowImage::At(int x, int y) const noexcept {
    if (x < 0 || y < 0 || x >= width || y >= height) return CLR_INVALID;
    uint32_t pixel = pixels[static_cast<size_t>(y) * width + x];
    // Example: 0x00112233 gives RGB(0x11, 0x22, 0x33), which is the COLORREF 0x00332211.
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

bool CaptureClient(HWND hwnd, WindowImage& out) noexcept {
    // The try blocks keep exceptions from the handle wrappers or the vector allocation from
    // leaving a noexcept function.
    try {
        RECT client{};
        if (!::GetClientRect(hwnd, &client)) return false;
        WindowDc dc(hwnd);
        return CopyFromDc(dc.Get(), 0, 0, client.right, client.bottom, out);
    } catch (...) {
        return false;
    }
}

bool CaptureWindow(HWND hwnd, WindowImage& out) noexcept {
    try {
        RECT bounds{};
        if (!::GetWindowRect(hwnd, &bounds)) return false;
        WindowFrameDc dc(hwnd);
        return CopyFromDc(dc.Get(), 0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top, out);
    } catch (...) {
        return false;
    }
}

bool CaptureScreen(const RECT& bounds, WindowImage& out) noexcept {
    try {
        WindowDc screen(nullptr);
        return CopyFromDc(screen.Get(), bounds.left, bounds.top, bounds.right - bounds.left,
                          bounds.bottom - bounds.top, out);
    } catch (...) {
        return false;
    }
}

bool SavePng(const WindowImage& image, const wchar_t* path) noexcept {
    if (image.Empty() || !path) return false;
    // GDI+ is started and shut down on each call. PixelFormat32bppRGB ignores the top byte, and
    // the stride is four bytes per pixel.
    GdiplusSession session;
    if (!session.Started()) return false;
    Gdiplus::Bitmap bitmap(image.width, image.height, image.width * 4, PixelFormat32bppRGB,
                           reinterpret_cast<BYTE*>(const_cast<uint32_t*>(image.pixels.data())));
    if (bitmap.GetLastStatus() != Gdiplus::Ok) return false;
    return bitmap.Save(path, &kPngEncoder, nullptr) == Gdiplus::Ok;
}

bool WaitUntilPainted(HWND hwnd, DWORD timeoutMs) noexcept {
    ::RedrawWindow(hwnd, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const ULONGLONG start = ::GetTickCount64();
    int quietRounds = 0;
    while (::GetTickCount64() - start < timeoutMs) {
        MSG msg;
        bool any = false;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // WM_QUIT is posted again so the caller's loop still ends, and the wait reports
            // failure.
            if (msg.message == WM_QUIT) {
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                return false;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
            any = true;
        }
        // Settled once nothing has arrived for several rounds in a row.
        quietRounds = any ? 0 : quietRounds + 1;
        // Five empty rounds in a row count as settled; each round waits at most 20 ms for input.
        // Any message restarts the count, and reaching the deadline returns false.
        if (quietRounds >= 5) return true;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return false;
}

}  // namespace host
