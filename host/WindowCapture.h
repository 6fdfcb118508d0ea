// Pixels of a window read back with BitBlt from its device context (the window
// surface, children included), and a PNG writer for the demo's screenshots.
#pragma once

#include <windows.h>
#include <cstdint>
#include <vector>

namespace host {

struct WindowImage {
    int width = 0;
    int height = 0;
    // Top-down rows, one 0x00RRGGBB value per pixel.
    std::vector<uint32_t> pixels;

    bool Empty() const noexcept { return pixels.empty(); }
    // The pixel as a COLORREF (0x00BBGGRR); CLR_INVALID outside the image.
    COLORREF At(int x, int y) const noexcept;
};

// Client area, from GetDC(hwnd).
bool CaptureClient(HWND hwnd, WindowImage& out) noexcept;
// Whole window including its frame and caption, from GetWindowDC(hwnd).
bool CaptureWindow(HWND hwnd, WindowImage& out) noexcept;
// A rectangle of the screen (screen coordinates), from GetDC(nullptr): for
// windows of other programs.
bool CaptureScreen(const RECT& bounds, WindowImage& out) noexcept;
// Saves image as a PNG (GDI+ encoder).
bool SavePng(const WindowImage& image, const wchar_t* path) noexcept;

// Pumps this thread's messages until the window and its children have painted
// and no paint, size or posted work has been pending for a short settle time.
bool WaitUntilPainted(HWND hwnd, DWORD timeoutMs) noexcept;

}  // namespace host
