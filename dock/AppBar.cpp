#include "AppBar.h"

namespace dock {

namespace {

// The strip along edge, width pixels wide, inside area.
void KeepWidth(RECT& rc, UINT edge, int width) noexcept {
    if (edge == ABE_RIGHT) rc.left = rc.right - width;
    else rc.right = rc.left + width;
}

}  // namespace

APPBARDATA AppBar::Data() const noexcept {
    APPBARDATA data{};
    data.cbSize = sizeof(data);
    data.hWnd = window_;
    return data;
}

bool AppBar::Register(HWND window, UINT callback) noexcept {
    Remove();
    APPBARDATA data{};
    data.cbSize = sizeof(data);
    data.hWnd = window;
    data.uCallbackMessage = callback;
    if (!::SHAppBarMessage(ABM_NEW, &data)) return false;
    window_ = window;
    return true;
}

void AppBar::Remove() noexcept {
    if (!window_) return;
    APPBARDATA data = Data();
    ::SHAppBarMessage(ABM_REMOVE, &data);
    window_ = nullptr;
}

RECT AppBar::Claim(UINT edge, const RECT& monitor, int width) noexcept {
    APPBARDATA data = Data();
    data.uEdge = edge;
    data.rc = monitor;
    KeepWidth(data.rc, edge, width);
    if (!window_) return data.rc;
    // The shell moves the proposal off other bars on that edge (a taskbar
    // there, another application bar); the dock keeps its width.
    ::SHAppBarMessage(ABM_QUERYPOS, &data);
    KeepWidth(data.rc, edge, width);
    ::SHAppBarMessage(ABM_SETPOS, &data);
    return data.rc;
}

void AppBar::Activated() noexcept {
    if (!window_) return;
    APPBARDATA data = Data();
    ::SHAppBarMessage(ABM_ACTIVATE, &data);
}

void AppBar::WindowPosChanged() noexcept {
    if (!window_) return;
    APPBARDATA data = Data();
    ::SHAppBarMessage(ABM_WINDOWPOSCHANGED, &data);
}

}  // namespace dock
