// The dock as an application desktop toolbar: the shell keeps the edge of the
// monitor it takes free of maximised windows.
#pragma once

#include <windows.h>
#include <shellapi.h>

namespace dock {

class AppBar {
public:
    AppBar() noexcept = default;
    ~AppBar() { Remove(); }
    AppBar(const AppBar&) = delete;
    AppBar& operator=(const AppBar&) = delete;

    // ABM_NEW: the shell sends callback to window with ABN_* notifications.
    bool Register(HWND window, UINT callback) noexcept;
    // ABM_REMOVE; safe to repeat.
    void Remove() noexcept;
    bool Registered() const noexcept { return window_ != nullptr; }

    // Asks for a strip width pixels wide along edge (ABE_LEFT or ABE_RIGHT)
    // of the monitor area (ABM_QUERYPOS), keeps it that wide and takes it
    // (ABM_SETPOS); returns the rectangle the shell granted.
    RECT Claim(UINT edge, const RECT& monitor, int width) noexcept;

    // The dock window was activated or moved: the shell is told.
    void Activated() noexcept;
    void WindowPosChanged() noexcept;

private:
    APPBARDATA Data() const noexcept;

    HWND window_ = nullptr;
};

}  // namespace dock
