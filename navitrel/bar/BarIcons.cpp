// The bar window's part in making icons in the background: handing the rows
// to the loader, taking the icons it posts back, and stopping it (with the
// kept paint surfaces) when the window goes.
#include "bar/BarWindow.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "model/BarItem.h"
#include "model/ItemList.h"
#include "model/ShortcutItem.h"

void BarWindow::RequestMissingIcons() noexcept {
    HWND bar = BarHwnd();
    const LRESULT count = ::SendMessageW(bar, LB_GETCOUNT, 0, 0);
    for (int row = 0; row < count; ++row) {
        BarItem* item = ItemAt(bar, row);
        if (!item || !item->iconPending || item->icon || item->targetPending) continue;
        if (item->target.Empty() || !iconLoader_.Request(bar, *item, IconRequestSize())) {
            item->icon = CachedShellIcon(item->target, IconRequestSize());
            item->iconPending = false;
        }
    }
}

// A wake-up from the loader (it carries nothing): each icon waiting goes to
// the record that carries its identity, wherever that row is now (or to the
// entry being dragged); an icon whose item is gone is freed here.
void BarWindow::OnIconsArrived() {
    std::vector<IconResult> arrived = iconLoader_.TakeArrived();
    if (arrived.empty()) return;
    std::unordered_map<UINT64, IconResult*> waiting;
    for (IconResult& result : arrived) waiting[result.identity] = &result;

    auto deliver = [&waiting](BarItem* item) {
        if (!item || !item->iconPending) return false;
        auto found = waiting.find(item->identity);
        if (found == waiting.end()) return false;
        if (!item->icon) item->icon = std::move(found->second->icon);
        item->iconPending = false;
        waiting.erase(found);
        return true;
    };

    HWND bar = BarHwnd();
    const LRESULT count = ::SendMessageW(bar, LB_GETCOUNT, 0, 0);
    for (int row = 0; row < count && !waiting.empty(); ++row) {
        if (!deliver(ItemAt(bar, row))) continue;
        RECT rect{};
        if (::SendMessageW(bar, LB_GETITEMRECT, WPARAM(row), LPARAM(&rect)) != LB_ERR)
            ::InvalidateRect(bar, &rect, FALSE);
    }
    if (dragRecord_) deliver(dragRecord_->item.get());
}

// The window goes: the icon work stops, the paint surfaces and whatever
// entries are left are freed, and the site's window is let go of.
void BarWindow::OnDestroy() {
    itemsLoader_.Cancel();
    iconLoader_.Stop();
    surfaces_.Free();
    RemoveSiteSubclass();
    EndDragWithWindow();
    FreeAllEntries(hwnd_);
    SetMsgHandled(FALSE);  // the list box ends its own state too
}
