// The options sheet: four pages (General, Items, Separators, Tooltips) that
// change the bar's live settings as the user goes, and one "&Done" button that
// writes them to the settings file.
#pragma once

#include <windows.h>

class OptionsBar;

// Shows the sheet modally over owner (the active window when null). Returns
// what PropertySheetW returned: 1 when closed with Done (the settings file has
// been written), 0 for the close box, -1 when the sheet could not be shown.
INT_PTR ShowOptionsSheet(HWND owner, OptionsBar& bar) noexcept;
