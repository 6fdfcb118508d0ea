// The band's side of the item dialog and the About box: what the bar's
// context menu calls for its "edit" and "about" commands. Each shows its
// dialog modally, owned by the active window, inside the module's manifest
// context (a command handler that holds its own scope may call them too).
#pragma once

#include <windows.h>

class BandObject;

// Opens the item dialog for the shortcut on row of the band's bar. After OK
// the item (found again by its identity) has been changed in place, the bar
// repainted and the items file written (when its gate allows); true then.
// False for Cancel, the close box, a failure, OK after the bar or the item
// went meanwhile (nothing is changed or saved), and for a row that holds no
// shortcut (no dialog is shown).
bool EditBandItem(BandObject& band, int row) noexcept;

// Shows the About box; what it ends with does not matter to the bar.
void ShowBandAbout(BandObject& band) noexcept;
