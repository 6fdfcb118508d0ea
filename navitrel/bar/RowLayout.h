// Row heights of the bar window: the answer to the list box's question for a
// new row, and RelayoutRows, which sets every row's height again from the
// settings and shows the vertical scroll bar only when the rows do not fit.
#pragma once

#include <windows.h>

#include "model/BarSettings.h"

// The height of a row as the settings give it: a separator row
// LineThickness + 8, any other row (shortcut or spacer) ItemSize + 5.
UINT RowHeightOf(HWND bar, int row, const BarSettings& settings) noexcept;

// WM_MEASUREITEM of the bar window: sets itemHeight for the row being inserted.
void MeasureBarRow(HWND bar, MEASUREITEMSTRUCT& item, const BarSettings& settings) noexcept;

// Gives every row its height again, hides the vertical scroll bar and shows it
// again when the client area is shorter than all rows together, then repaints
// the whole bar at once. An empty list is left as it is.
void RelayoutRows(HWND bar, const BarSettings& settings) noexcept;
