// The screen-edge dock (navitrel-dock.exe) as the band's host: the one name
// both sides know. The dock's window, the parent of the bar window there, is
// of this class; Explorer's bar frame windows are not, so the band can tell
// that its frame is the dock's own and leave it alone.
#pragma once

#include <windows.h>

constexpr wchar_t kDockWindowClass[] = L"NavitrelDock";

// Whether window is the dock's window.
inline bool IsDockWindow(HWND window) noexcept {
    if (!window) return false;
    wchar_t name[64] = L"";
    if (!::GetClassNameW(window, name, ARRAYSIZE(name))) return false;
    return ::lstrcmpW(name, kDockWindowClass) == 0;
}
