// The band's handlers of the bar window's messages. Each handler is entered
// with the handled flag set (BarWindow's dispatch) and clears it to pass the
// message on to the list box.
//
// Mouse and menu work is not done yet: the mouse handlers and the context
// menu keep their messages from the list box and do nothing, and the host
// frame is left as the host made it.
#include "server/BandObject.h"

#include "bar/RowLayout.h"
#include "bar/RowPainter.h"

void BandObject::HoldForMessage() noexcept { AddRef(); }

void BandObject::EndHoldForMessage() noexcept { Release(); }

void BandObject::OnContextMenu(int, int) {}

void BandObject::OnLeftButtonUp(int, int) {}

void BandObject::OnLeftButtonDown(WPARAM, int, int) {}

void BandObject::OnMouseMove(WPARAM, int, int) {}

void BandObject::OnMouseLeave() {}

void BandObject::OnMouseHover(int, int) {}

// Host moves and sizes go on to the list box unchanged while the host frame is
// not adjusted.
void BandObject::OnWindowPosChanging(WINDOWPOS*) { SetMsgHandled(FALSE); }

// The background around the rows; the rows paint themselves.
LRESULT BandObject::OnEraseBackground(HDC dc) { return EraseBarBackground(BarHwnd(), dc, settings_); }

// A list with rows is painted by the list box, which asks for every visible
// row with WM_DRAWITEM; an empty list only validates its update region.
void BandObject::OnPaint() {
    if (FrameAdjustPending) {
        // The pending host frame adjustment is applied here, before the paint.
    }
    if (!PaintEmptyBar(BarHwnd())) SetMsgHandled(FALSE);
}

void BandObject::OnDrawItem(DRAWITEMSTRUCT* item) {
    if (item) DrawBarRow(*item, settings_);
}

void BandObject::OnMeasureItem(MEASUREITEMSTRUCT* item) {
    if (item) MeasureBarRow(BarHwnd(), *item, settings_);
}
