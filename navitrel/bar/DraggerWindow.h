// The floating picture of a row being dragged inside the bar: a hidden
// layered top-level window ("DraggerWindow") showing a copy of the row at
// 150/255 opacity, moved with the pointer by the bar's mouse handlers.
#pragma once

#include <windows.h>

#include "support/Handles.h"

class DraggerWindow {
public:
    static constexpr wchar_t kWindowName[] = L"DraggerWindow";
    // Constant alpha of the picture.
    static constexpr BYTE kOpacity = 150;

    // The hidden window, or none when it cannot be created.
    static UniqueHWnd Create() noexcept;

    // Copies the row rectangle (client coordinates of bar) as it is on
    // screen and gives it to window, placed over the row, still hidden.
    // False when a DC, bitmap or the layered update fails.
    static bool TakeRowPicture(HWND window, HWND bar, const RECT& row) noexcept;
};
