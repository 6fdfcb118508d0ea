// The bar menu's commands that open the band's dialogs.
#include "server/BandObject.h"

// The options sheet's entry point is connected here when the sheet is built.
void BandObject::OpenOptions() noexcept {}

// The item dialog's entry point is connected here when the dialog is built.
void BandObject::EditItem(int) noexcept {}

// The About dialog's entry point is connected here when the dialog is built.
void BandObject::ShowAbout() noexcept {}
