// What a colour button tells its parent dialog: WM_NOTIFY with one of the
// CPKN_* codes, sent to the button's parent with the control ID as wParam.
#pragma once

#include <windows.h>

constexpr UINT CPKN_COLORCHANGED = 0x8000;  // the current colour changed through the palette
constexpr UINT CPKN_DROPDOWN = 0x8001;      // the palette is about to open
constexpr UINT CPKN_CLOSEUP = 0x8002;       // the palette has closed
constexpr UINT CPKN_ACCEPTED = 0x8003;      // the pick ended with a colour accepted
constexpr UINT CPKN_CANCELLED = 0x8004;     // the pick ended without a colour

struct ColorPickerNotify {
    NMHDR hdr;
    COLORREF color;  // the button's colour after the event; may be CLR_DEFAULT
    BOOL valid;      // always TRUE
};
