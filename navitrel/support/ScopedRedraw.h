// Turns a window's drawing off for a scope: many changes in a row then cost
// one repaint (and one scroll bar update), made when the scope ends. A hidden
// window is left alone: turning drawing back on would show it.
//
// Drawing is turned off as WM_SETREDRAW does it, by taking WS_VISIBLE off the
// window's style for the scope, but not through that message: a list box that
// gets WM_SETREDRAW TRUE draws its scroll bar there and then, which takes
// longer than a frame under Wine. Here the scroll bar is kept up to date
// unseen and drawn with the window's next paint.
#pragma once

#include <windows.h>

class ScopedRedrawOff {
public:
    // What is repainted when the scope ends: the whole window, or what the
    // owner invalidates itself, the scroll bar included (the changes were out
    // of sight); the whole window all the same when its client area changed.
    enum class Repaint { All, Owner };

    // Nothing is switched unless when holds and the window is visible.
    explicit ScopedRedrawOff(HWND window, bool when = true, Repaint repaint = Repaint::All) noexcept
        : window_(when && window && ::IsWindowVisible(window) ? window : nullptr), repaint_(repaint) {
        if (!window_) return;
        ::GetClientRect(window_, &client_);
        ::SetWindowLongPtrW(window_, GWL_STYLE, ::GetWindowLongPtrW(window_, GWL_STYLE) & ~LONG_PTR(WS_VISIBLE));
    }
    ~ScopedRedrawOff() {
        if (!window_) return;
        ::SetWindowLongPtrW(window_, GWL_STYLE, ::GetWindowLongPtrW(window_, GWL_STYLE) | LONG_PTR(WS_VISIBLE));
        RECT client{};
        ::GetClientRect(window_, &client);
        // A scroll bar that came or went moved the client area: all of it is new.
        if (repaint_ == Repaint::All || !::EqualRect(&client, &client_))
            ::RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    }

    // Marks the window's frame beside its client area, where a vertical
    // scroll bar is, for the next paint.
    static void InvalidateScrollBar(HWND window) noexcept {
        RECT client{};
        RECT frame{};
        ::GetClientRect(window, &client);
        ::GetWindowRect(window, &frame);
        // In client coordinates: RDW_FRAME reaches outside the client area.
        ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&frame), 2);
        RECT beside{client.right, frame.top, frame.right, frame.bottom};
        if (beside.right > beside.left) ::RedrawWindow(window, &beside, nullptr, RDW_INVALIDATE | RDW_FRAME);
    }
    ScopedRedrawOff(const ScopedRedrawOff&) = delete;
    ScopedRedrawOff& operator=(const ScopedRedrawOff&) = delete;

private:
    HWND window_;
    Repaint repaint_;
    RECT client_{};
};
