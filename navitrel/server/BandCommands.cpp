// The bar menu's commands that open the band's dialogs.
#include "server/BandObject.h"

#include "server/BandDialogs.h"

// The options sheet is opened in BandOptions.cpp.

// After OK the row may have a new name: screen readers read it again (the
// bar may have gone while the dialog was open).
void BandObject::EditItem(int row) noexcept {
    CompleteStart();
    BeginUserTask();
    const bool edited = EditBandItem(*this, row);
    EndUserTask();
    if (!edited) return;
    MarkChanged();
    if (::IsWindow(BarHwnd())) ::NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, BarHwnd(), OBJID_CLIENT, row + 1);
}

void BandObject::ShowAbout() noexcept {
    BeginUserTask();
    ShowBandAbout(*this);
    EndUserTask();
}
