// The bar window's handlers of its own messages. Each handler is entered with
// the handled flag set (the dispatch in BarWindow.cpp) and clears it to pass
// the message on to the list box.
//
// Mouse and menu work is not done yet: the mouse handlers and the context
// menu keep their messages from the list box and do nothing.
#include "bar/BarWindow.h"

#include "bar/RowLayout.h"
#include "bar/RowPainter.h"

void BarWindow::OnContextMenu(int, int) {}

void BarWindow::OnLeftButtonUp(int, int) {}

void BarWindow::OnLeftButtonDown(WPARAM, int, int) {}

void BarWindow::OnMouseMove(WPARAM, int, int) {}

void BarWindow::OnMouseLeave() {}

void BarWindow::OnMouseHover(int, int) {}

// Host moves and sizes go on to the list box, changed or not by the host frame.
void BarWindow::OnWindowPosChanging(WINDOWPOS* pos) {
    host_.AdjustBarPosition(pos);
    SetMsgHandled(FALSE);
}

// The background around the rows; the rows paint themselves.
LRESULT BarWindow::OnEraseBackground(HDC dc) { return EraseBarBackground(BarHwnd(), dc, settings_); }

// A list with rows is painted by the list box, which asks for every visible
// row with WM_DRAWITEM; an empty list only validates its update region.
void BarWindow::OnPaint() {
    host_.ApplyPendingFrameAdjustment();
    if (!PaintEmptyBar(BarHwnd())) SetMsgHandled(FALSE);
}

void BarWindow::OnDrawItem(DRAWITEMSTRUCT* item) {
    if (item) DrawBarRow(*item, settings_, surfaces_);
}

void BarWindow::OnMeasureItem(MEASUREITEMSTRUCT* item) {
    if (item) MeasureBarRow(BarHwnd(), *item, settings_);
}
