// Real key presses through SendInput: they reach the window that has the
// keyboard focus in the foreground thread (a test that owns it pumps after).
#pragma once

#include <windows.h>
#include <vector>

namespace testsupport {

// Presses and releases key while the held keys (VK_CONTROL, VK_SHIFT, ...)
// are down.
void PressKey(WORD key, const std::vector<WORD>& held = {});
// Types text as characters (each one a key press of its own).
void TypeText(const wchar_t* text);

}  // namespace testsupport
