// What the picture scenes do as a user would: the pointer moved with real
// input, a menu entry chosen with keys, and the waits in between, with this
// thread pumping its windows' messages meanwhile.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "WindowCapture.h"

namespace shots {

// Dispatches this thread's messages for about ms milliseconds.
void PumpFor(DWORD ms);
// Pumps until done() holds or timeoutMs passes; returns whether it held.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs);

// Moves the pointer to a screen point with SendInput, as a mouse does.
void MovePointer(POINT screen);

// A visible top-level window of the thread with this class (and caption, when
// not empty), or null.
HWND FindThreadWindow(DWORD thread, const wchar_t* windowClass, const std::wstring& caption = std::wstring());

// Run on a second thread while the bar's thread tracks its right-click menu:
// waits for the menu and chooses the entry with this text by keys (Escape when
// it has none). Returns whether the entry was there.
bool ChooseMenuEntry(const std::wstring& text, DWORD timeoutMs);

// Draws a layered window over image (which shows the screen rectangle
// imageBounds) where they overlap, as a compositor would: the last picture
// recorded for it (LayeredRecorder.h), blended at its per-pixel alpha scaled
// by the window's constant alpha.
bool BlendLayeredWindow(HWND layered, const RECT& imageBounds, host::WindowImage& image);

}  // namespace shots
