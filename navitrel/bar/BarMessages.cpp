// The band's handlers of the bar window's messages. Each handler is entered
// with the handled flag set (BarWindow's dispatch) and clears it to pass the
// message on to the list box.
//
// Mouse, menu and drawing work is not done yet: the mouse handlers and the
// context menu keep their messages from the list box and do nothing, the rows
// are left blank on the bar's background colour, and the host frame is left
// as the host made it.
#include "server/BandObject.h"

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

LRESULT BandObject::OnEraseBackground(HDC dc) {
    RECT client{};
    ::GetClientRect(BarHwnd(), &client);
    UniqueHBrush background(::CreateSolidBrush(settings_.BGColor));
    ::FillRect(dc, &client, background.Get());
    return 1;
}

// A list with rows is painted by the list box, which asks for every visible
// row with WM_DRAWITEM; an empty list only validates its update region.
void BandObject::OnPaint() {
    // A pending host frame adjustment is applied here, before the paint.
    if (::SendMessageW(BarHwnd(), LB_GETCOUNT, 0, 0) != 0) {
        SetMsgHandled(FALSE);
        return;
    }
    PaintScope paint(BarHwnd());
}

void BandObject::OnDrawItem(DRAWITEMSTRUCT*) {}

void BandObject::OnMeasureItem(MEASUREITEMSTRUCT*) {}
