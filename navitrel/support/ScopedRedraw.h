// Turns a window's drawing off for a scope (WM_SETREDRAW): many changes in a
// row then cost one repaint (and one scroll bar update), made when the scope
// ends. A hidden window is left alone: turning drawing back on would show it.
#pragma once

#include <windows.h>

class ScopedRedrawOff {
public:
    // Nothing is switched unless when holds and the window is visible.
    explicit ScopedRedrawOff(HWND window, bool when = true) noexcept
        : window_(when && window && ::IsWindowVisible(window) ? window : nullptr) {
        if (window_) ::SendMessageW(window_, WM_SETREDRAW, FALSE, 0);
    }
    ~ScopedRedrawOff() {
        if (!window_) return;
        ::SendMessageW(window_, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(window_, nullptr, TRUE);
    }
    ScopedRedrawOff(const ScopedRedrawOff&) = delete;
    ScopedRedrawOff& operator=(const ScopedRedrawOff&) = delete;

private:
    HWND window_;
};
