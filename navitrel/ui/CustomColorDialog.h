// The system colour dialog behind a colour button's custom entry, with one
// table of 16 custom colours shared by every colour button of the process.
#pragma once

#include <windows.h>

// Shows ChooseColorW fully open, starting at color when it is not 0. On OK
// color holds the chosen colour and the result is true; on cancel color is
// left alone. owner null means the active window.
bool ChooseCustomColor(HWND owner, COLORREF& color) noexcept;

// The process-wide custom colours (16 entries, all white at first).
COLORREF* SharedCustomColors() noexcept;
