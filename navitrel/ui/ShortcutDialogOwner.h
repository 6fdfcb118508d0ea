// What the item dialog needs from the bar that opened it, handed down by the
// band: the bar's rows repainted after OK, and the items file written.
#pragma once

class ShortcutDialogOwner {
public:
    // Repaints the bar's list window at once (erasing its background).
    virtual void RepaintBar() = 0;
    // Writes the items file from the bar's rows.
    virtual void SaveItems() = 0;

protected:
    ~ShortcutDialogOwner() = default;
};
