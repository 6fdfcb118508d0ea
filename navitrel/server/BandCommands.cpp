// The bar menu's commands that open the band's dialogs.
#include "server/BandObject.h"

#include "server/BandDialogs.h"

// The options sheet is opened in BandOptions.cpp.

void BandObject::EditItem(int row) noexcept {
    if (EditBandItem(*this, row)) MarkChanged();
}

void BandObject::ShowAbout() noexcept { ShowBandAbout(*this); }
