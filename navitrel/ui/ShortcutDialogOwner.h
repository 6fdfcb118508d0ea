// What the item dialog needs from the bar that opened it, handed down by the
// band: the item found again after the dialog, the bar's rows repainted
// after OK, and the items file written.
#pragma once

#include <windows.h>

struct BarItem;

class ShortcutDialogOwner {
public:
    // The item the dialog was opened for, found again by its identity once
    // the dialog has ended (its modal loop may have moved, removed or freed
    // it, or ended the whole bar); null when it is gone.
    virtual BarItem* FindItem(UINT64 identity) = 0;
    // Repaints the bar's list window at once (erasing its background).
    virtual void RepaintBar() = 0;
    // Writes the items file from the bar's rows.
    virtual void SaveItems() = 0;

protected:
    ~ShortcutDialogOwner() = default;
};
