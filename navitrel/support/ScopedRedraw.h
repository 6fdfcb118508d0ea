// Turns a window's drawing off for a scope (WM_SETREDRAW): many changes in a
// row then cost one repaint (and one scroll bar update), made when the scope
// ends. A hidden window is left alone: turning drawing back on would show it.
#pragma once

#include <windows.h>

class ScopedRedrawOff {
public:
    // What is repainted when the scope ends: the whole window, or what the
    // owner invalidates itself (the changes were out of sight).
    enum class Repaint { All, Owner };

    // Nothing is switched unless when holds and the window is visible.
    explicit ScopedRedrawOff(HWND window, bool when = true, Repaint repaint = Repaint::All) noexcept
        : window_(when && window && ::IsWindowVisible(window) ? window : nullptr), repaint_(repaint) {
        if (window_) ::SendMessageW(window_, WM_SETREDRAW, FALSE, 0);
    }
    ~ScopedRedrawOff() {
        if (!window_) return;
        ::SendMessageW(window_, WM_SETREDRAW, TRUE, 0);
        if (repaint_ == Repaint::All) ::InvalidateRect(window_, nullptr, TRUE);
    }
    ScopedRedrawOff(const ScopedRedrawOff&) = delete;
    ScopedRedrawOff& operator=(const ScopedRedrawOff&) = delete;

private:
    HWND window_;
    Repaint repaint_;
};
