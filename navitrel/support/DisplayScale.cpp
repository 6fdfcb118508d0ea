/*
 * Answers the DPI of a window or of the screen, and runs a scope in a window's DPI awareness. A
 * nonzero answer from SetDpiAnswer beats every query; otherwise user32 functions looked up by name
 * answer, then a DC's LOGPIXELSY, then 96.
 */
#include "support/DisplayScale.h"

#include <atomic>

namespace {

// Zero means no answer is set; it is atomic so that one thread can set it while others read it.
std::atomic<UINT> g_answer{0};

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetWindowContextFn = void*(WINAPI*)(HWND);
using SetThreadContextFn = void*(WINAPI*)(void*);

template <class F>
F User32Function(const char* name) noexcept {
    HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    // Null when user32 is not loaded or lacks the export; callers then take the older path.
    return user32 ? reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(user32, name))) : nullptr;
}

UINT DcDpi(HWND window) noexcept {
    HDC dc = ::GetDC(window);
    if (!dc) return kBaseDpi;
    const int dpi = ::GetDeviceCaps(dc, LOGPIXELSY);
    ::ReleaseDC(window, dc);
    return dpi > 0 ? UINT(dpi) : kBaseDpi;
}

}  // namespace

UINT WindowDpi(HWND window) noexcept {
    if (const UINT answer = g_answer.load()) return answer;
    static const auto getDpiForWindow = User32Function<GetDpiForWindowFn>("GetDpiForWindow");
    if (window && getDpiForWindow) {
        const UINT dpi = getDpiForWindow(window);
        // Zero is a failed call, as for an invalid window, so the DC answers instead.
        if (dpi) return dpi;
    }
    return DcDpi(window);
}

UINT ScreenDpi() noexcept {
    if (const UINT answer = g_answer.load()) return answer;
    return DcDpi(nullptr);
}

void SetDpiAnswer(UINT dpi) noexcept { g_answer.store(dpi); }

DpiContextScope::DpiContextScope(HWND window) noexcept {
    static const auto windowContext = User32Function<GetWindowContextFn>("GetWindowDpiAwarenessContext");
    static const auto setThreadContext = User32Function<SetThreadContextFn>("SetThreadDpiAwarenessContext");
    if (!window || !windowContext || !setThreadContext) return;
    void* context = windowContext(window);
    if (!context) return;
    previous_ = setThreadContext(context);
    // A null previous context means the switch failed, so the destructor must not restore
    // anything.
    set_ = previous_ != nullptr;
}

DpiContextScope::~DpiContextScope() {
    static const auto setThreadContext = User32Function<SetThreadContextFn>("SetThreadDpiAwarenessContext");
    if (set_ && setThreadContext) setThreadContext(previous_);
}
