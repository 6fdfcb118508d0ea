// Helpers of the settings-interface tests: windows of the UI thread found from
// a second thread, and work run there while the UI thread is in a modal loop.
#pragma once

#include <windows.h>
#include <functional>
#include <string>

namespace uitest {

std::wstring ClassOf(HWND hwnd);
std::wstring TextOf(HWND hwnd);

// The first visible top-level window of thread with class className (and,
// when owner is given, that owner); null when there is none yet.
HWND FindThreadWindow(DWORD thread, const wchar_t* className, HWND owner = nullptr);
// Waits up to timeoutMs for such a window.
HWND WaitForThreadWindow(DWORD thread, const wchar_t* className, DWORD timeoutMs = 5000, HWND owner = nullptr);
// Waits until hwnd is gone (or timeoutMs passes); true when it went.
bool WaitUntilGone(HWND hwnd, DWORD timeoutMs = 5000);

// Runs modal() on this thread (it enters a modal loop) while driver() runs on
// a second thread with this thread's ID. Returns when both have finished.
void DriveModal(const std::function<void()>& modal, const std::function<void(DWORD uiThread)>& driver);

// Posts a key press (WM_KEYDOWN, WM_KEYUP) to hwnd.
void PostKey(HWND hwnd, WPARAM key);

}  // namespace uitest
