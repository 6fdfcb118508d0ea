// The display scale a window is drawn at, in dots per inch (96 is 100 %).
//
// Sizes the user sets are kept in 96-DPI units and scaled when drawn, so a
// settings file reads the same on every display. The DPI of a window comes
// from GetDpiForWindow where user32 has it (Windows 10 1607 and later, Wine),
// else from LOGPIXELSY of the window's DC. Every newer DPI function is looked
// up at run time: a static import would stop the module loading on a system
// whose user32 lacks it.
//
// Per-monitor DPI changes cannot happen under Wine, so the DPI can be set for
// the whole process (SetDpiAnswer): tests then move a window to another scale
// by sending WM_DPICHANGED_AFTERPARENT themselves.
#pragma once

#include <windows.h>

// Sent to a child window after its parent moved to a display of another
// scale (Windows 10 1703 and later); newer than the headers' target version.
#ifndef WM_DPICHANGED_AFTERPARENT
#define WM_DPICHANGED_AFTERPARENT 0x02E3
#endif

// The DPI every size is written in.
constexpr UINT kBaseDpi = 96;

// value (96-DPI units) at dpi, rounded to the nearest pixel.
inline int ScaleToDpi(int value, UINT dpi) noexcept { return ::MulDiv(value, int(dpi), int(kBaseDpi)); }
// value (pixels at dpi) in 96-DPI units, rounded to the nearest unit.
inline int ScaleFromDpi(int value, UINT dpi) noexcept {
    return dpi ? ::MulDiv(value, int(kBaseDpi), int(dpi)) : value;
}

// The DPI window is drawn at (the set answer first); 96 when nothing answers.
UINT WindowDpi(HWND window) noexcept;
// The DPI of the screen for this thread (the set answer first).
UINT ScreenDpi() noexcept;

// What WindowDpi and ScreenDpi answer from now on, in every thread; 0 asks
// the system again (the default).
void SetDpiAnswer(UINT dpi) noexcept;

// Runs its scope in the DPI awareness of window's thread context, so that
// windows made inside it (dialogs, sheets, menus) scale as window does. Does
// nothing where user32 has no thread DPI awareness.
class DpiContextScope {
public:
    explicit DpiContextScope(HWND window) noexcept;
    ~DpiContextScope();
    DpiContextScope(const DpiContextScope&) = delete;
    DpiContextScope& operator=(const DpiContextScope&) = delete;

private:
    void* previous_ = nullptr;
    bool set_ = false;
};
