// Painting of the bar window: the background around the rows and each
// owner-drawn row.
//
// Every row is composed in an off-screen bitmap and copied to the window in one
// BitBlt, and the background erase leaves the row rectangles alone, so no pixel
// is painted twice (the bar does not flicker while the hot row follows the
// mouse). The row and blend surfaces (memory DCs with their bitmaps) are kept
// by the bar window between paints (RowSurfaces); brushes and pens live for
// one call; the item font, icons and pictures belong to the settings and the
// items. A custom picture is blended and scaled once and kept with its entry
// (BarItem::shownImage) until the picture, background or box changes.
#pragma once

#include <windows.h>

#include "bar/RowSurfaces.h"
#include "model/BarSettings.h"

// WM_ERASEBKGND: fills the client area outside the rows with BGColor. The
// result is the message's result (1).
LRESULT EraseBarBackground(HWND bar, HDC dc, const BarSettings& settings) noexcept;

// WM_PAINT: an empty list only validates its update region (what shows is the
// erased background) and the result is true. A list with rows is left to the
// list box, which asks for every visible row with WM_DRAWITEM: false.
bool PaintEmptyBar(HWND bar) noexcept;

// WM_DRAWITEM of a row of the bar window (hwndItem): a separator row is drawn
// as a line, any other row (shortcut or spacer) as a shortcut. Every request
// redraws the whole row; no focus rectangle is drawn. Nothing for itemID -1.
void DrawBarRow(const DRAWITEMSTRUCT& item, const BarSettings& settings, RowSurfaces& surfaces) noexcept;

// A shortcut row: the picture (or else the icon) in the image box and the name
// beside it, on the hot colours while the row is selected. A row whose icon is
// still being made shows a placeholder frame in the image box. A row without an
// item is not drawn; the spacer's empty item gives an empty strip.
void DrawShortcutRow(const DRAWITEMSTRUCT& item, const BarSettings& settings, RowSurfaces& surfaces) noexcept;

// A separator row: a horizontal line across LineWidth percent of the row, in
// the middle of it. A separator row with an item cannot be made by the list
// operations; meeting one is reported in a message box owned by the bar window
// and the row is not drawn.
void DrawSeparatorRow(const DRAWITEMSTRUCT& item, const BarSettings& settings, RowSurfaces& surfaces) noexcept;

// The keyboard focus on a row just drawn: a focus rectangle inside its edges.
void DrawRowFocus(const DRAWITEMSTRUCT& item) noexcept;

// The same with surfaces made and freed for this one call.
void DrawBarRow(const DRAWITEMSTRUCT& item, const BarSettings& settings) noexcept;
void DrawShortcutRow(const DRAWITEMSTRUCT& item, const BarSettings& settings) noexcept;
void DrawSeparatorRow(const DRAWITEMSTRUCT& item, const BarSettings& settings) noexcept;

// Geometry of a shortcut row, from its top-left corner, in 96-DPI units: the
// image box's corner, and the name's left edge when no image is shown. The
// painter scales them to the bar's DPI.
constexpr int kImageBoxLeft = 5;
constexpr int kImageBoxTop = 3;
constexpr int kTextOnlyNameLeft = 12;
// The image box of a shortcut row at the bar's DPI (its edge is the drawn item size).
RECT ShortcutImageBox(const BarSettings& settings) noexcept;
POINT ShortcutNamePosition(const BarSettings& settings) noexcept;
