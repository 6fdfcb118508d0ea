#include "model/ShortcutItem.h"

#include <new>

std::unique_ptr<BarItem> NewShortcutItem(LPCITEMIDLIST list, IconTiming timing) noexcept {
    std::unique_ptr<BarItem> item(new (std::nothrow) BarItem);
    if (!item) return nullptr;
    // Borrow the caller's list for the shell calls; it is handed back below.
    ShellPidl scratch(const_cast<LPITEMIDLIST>(list));
    item->target.Attach(scratch.CopyOut());
    item->name = scratch.EditingName();
    if (list && timing == IconTiming::Now) item->icon = CachedShellIcon(scratch, kShortcutIconSize);
    item->iconPending = list && timing == IconTiming::Later;
    try {
        item->imagePath = kNoImagePath;
    } catch (...) {
        scratch.Detach();
        return nullptr;
    }
    scratch.Detach();
    return item;
}

void SetItemTarget(BarItem& item, LPCITEMIDLIST list) noexcept {
    ShellPidl scratch(const_cast<LPITEMIDLIST>(list));
    item.target.Attach(scratch.CopyOut());
    scratch.Detach();
}
