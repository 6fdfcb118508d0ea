/*
 * Lays out the palette from the entry text size, the window edge and a DPI. Arrange must run
 * first: it fixes the cell size, the default entry row on top, the colour grid and the custom
 * entry row below, all shifted by the edge, and the client size; CellRect, HitTest and Step only
 * read these. Place is static and just clamps a screen rectangle.
 */
#include "ui/ColorPaletteLayout.h"

#include <algorithm>

#include "support/DisplayScale.h"
#include "ui/ColorTable.h"

int ColorPaletteLayout::Padding(bool textEntry) const noexcept {
    return ScaleToDpi(textEntry ? kTextPadding : kCellPadding, dpi_);
}

int ColorPaletteLayout::Margin(bool textEntry) const noexcept {
    return ScaleToDpi(textEntry ? kTextMargin : kCellMargin, dpi_);
}

void ColorPaletteLayout::Arrange(SIZE textExtent, bool hasDefault, bool hasCustom, SIZE edge, UINT dpi) noexcept {
    hasDefault_ = hasDefault;
    hasCustom_ = hasCustom;
    // A DPI of 0 falls back to the base DPI.
    dpi_ = dpi ? dpi : kBaseDpi;
    cellSize_ = ScaleToDpi(kCellSize, dpi_);
    SIZE text{0, 0};
    if (hasDefault || hasCustom) {
        text.cx = textExtent.cx + 2 * (Padding(true) + Margin(true));
        text.cy = textExtent.cy + 2 * (Padding(true) + Margin(true));
    }
    // Rounds up: (40 + 7) / 8 = 5 rows.
    rows_ = (kColorCount + kColorColumns - 1) / kColorColumns;
    const int gridWidth = kColorColumns * cellSize_;
    const int width = std::max<int>(gridWidth, text.cx);

    default_ = hasDefault ? RECT{0, 0, width, text.cy} : RECT{0, 0, 0, 0};
    // A text row wider than the grid centres it: 18-pixel cells make the grid 144 wide, so a
    // 200-pixel row puts its left at 28.
    grid_.left = (width - gridWidth) / 2;
    grid_.top = default_.bottom;
    grid_.right = grid_.left + gridWidth;
    grid_.bottom = grid_.top + rows_ * cellSize_;
    custom_ = hasCustom ? RECT{0, grid_.bottom, width, grid_.bottom + text.cy}
                        : RECT{0, grid_.bottom, 0, grid_.bottom};

    for (RECT* r : {&default_, &grid_, &custom_}) ::OffsetRect(r, edge.cx, edge.cy);
    windowSize_.cx = width + 2 * edge.cx;
    windowSize_.cy = custom_.bottom + 2 * edge.cy;
}

RECT ColorPaletteLayout::CellRect(int cell) const noexcept {
    if (cell == kCellDefault) return hasDefault_ ? default_ : RECT{};
    if (cell == kCellCustom) return hasCustom_ ? custom_ : RECT{};
    if (cell < 0 || cell >= kColorCount) return RECT{};
    const int row = cell / kColorColumns;
    const int column = cell % kColorColumns;
    RECT r;
    r.left = grid_.left + column * cellSize_;
    r.top = grid_.top + row * cellSize_;
    r.right = r.left + cellSize_;
    r.bottom = r.top + cellSize_;
    return r;
}

int ColorPaletteLayout::HitTest(POINT client) const noexcept {
    if (hasCustom_ && ::PtInRect(&custom_, client)) return kCellCustom;
    if (hasDefault_ && ::PtInRect(&default_, client)) return kCellDefault;
    if (!::PtInRect(&grid_, client)) return kCellNone;
    const int row = (client.y - grid_.top) / cellSize_;
    const int column = (client.x - grid_.left) / cellSize_;
    const int cell = row * kColorColumns + column;
    if (row < rows_ && column < kColorColumns && cell < kColorCount) return cell;
    return kCellNone;
}

int ColorPaletteLayout::Step(int cell, int step) const noexcept {
    int next;
    // Leaving the grid by its top or bottom leads to the entries: cell 3 with -8 gives -5, which
    // becomes the default entry, and cell 39 with +8 becomes the custom entry.
    if (cell == kCellNone) {
        next = step > 0 ? kCellDefault : kCellCustom;
    } else if (cell == kCellDefault) {
        next = step > 0 ? 0 : kCellCustom;
    } else if (cell == kCellCustom) {
        next = step > 0 ? kCellDefault : kColorCount - 1;
    } else {
        next = cell + step;
        if (next < 0) next = kCellDefault;
        else if (next >= kColorCount) next = kCellCustom;
    }
    // Skip the entries the palette does not have; two rounds settle every case.
    for (int i = 0; i < 2; ++i) {
        // With neither entry, 39 with +8 turns from custom to default in the first round and from
        // default to cell 0 in the second.
        if (next == kCellDefault && !hasDefault_) next = step > 0 ? 0 : kCellCustom;
        if (next == kCellCustom && !hasCustom_) next = step > 0 ? kCellDefault : kColorCount - 1;
    }
    return next;
}

RECT ColorPaletteLayout::Place(RECT window, const RECT& limits, int buttonHeight) noexcept {
    // Right edge first, then left, so a window wider than the limits ends up flush with their left
    // edge.
    if (window.right > limits.right) ::OffsetRect(&window, limits.right - window.right, 0);
    if (window.left < limits.left) ::OffsetRect(&window, limits.left - window.left, 0);
    if (window.bottom > limits.bottom) {
        ::OffsetRect(&window, 0, -((window.bottom - window.top) + buttonHeight));
    }
    return window;
}
