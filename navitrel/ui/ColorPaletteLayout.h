// Geometry of the colour palette: where the default entry, the colour grid and
// the custom entry lie, which cell a point hits, where the arrow keys lead,
// and where the window goes on the screen.
#pragma once

#include <windows.h>

// Cells of the palette: 0 to 39 are the colour cells of the table.
constexpr int kCellNone = -1;
constexpr int kCellCustom = -2;
constexpr int kCellDefault = -3;

// Sizes are in 96-DPI units and laid out at the palette window's DPI.
class ColorPaletteLayout {
public:
    static constexpr int kCellSize = 18;     // swatch 14 plus padding 2 on each side
    static constexpr int kTextPadding = 3;   // text entries: padding on each side
    static constexpr int kTextMargin = 2;    // text entries: selection margin on each side
    static constexpr int kCellPadding = 2;   // colour cells: padding
    static constexpr int kCellMargin = 0;    // colour cells: selection margin

    // Lays the palette out. textExtent is the larger width and the larger
    // height of the entry texts' extents (zero when neither entry is present);
    // edge is SM_CXEDGE, SM_CYEDGE; dpi the palette window's DPI.
    void Arrange(SIZE textExtent, bool hasDefault, bool hasCustom, SIZE edge, UINT dpi = 96) noexcept;

    // A cell's edge, and the padding and margin of text entries and colour
    // cells, in pixels at the DPI of the last Arrange.
    int CellSize() const noexcept { return cellSize_; }
    int Padding(bool textEntry) const noexcept;
    int Margin(bool textEntry) const noexcept;

    bool HasDefault() const noexcept { return hasDefault_; }
    bool HasCustom() const noexcept { return hasCustom_; }
    int Rows() const noexcept { return rows_; }
    // Client size of the palette window.
    SIZE WindowSize() const noexcept { return windowSize_; }
    const RECT& GridRect() const noexcept { return grid_; }
    // Rectangle of a colour cell or of an entry (empty for kCellNone or an absent entry).
    RECT CellRect(int cell) const noexcept;

    // The cell under a client point, or kCellNone.
    int HitTest(POINT client) const noexcept;
    // Where an arrow key leads from cell: step -1 left, -8 up, +1 right, +8 down.
    int Step(int cell, int step) const noexcept;

    // The palette window's rectangle kept inside limits (a monitor's work area):
    // moved left past the right edge, right past the left edge, and above the
    // button (by its own height plus buttonHeight) past the bottom.
    static RECT Place(RECT window, const RECT& limits, int buttonHeight) noexcept;

private:
    UINT dpi_ = 96;
    int cellSize_ = kCellSize;
    bool hasDefault_ = false;
    bool hasCustom_ = false;
    int rows_ = 0;
    SIZE windowSize_{};
    RECT default_{};
    RECT grid_{};
    RECT custom_{};
};
