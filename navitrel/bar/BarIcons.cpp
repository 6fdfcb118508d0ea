// The bar window's part in making icons in the background: handing the rows
// to the icon worker, taking the icons it posts back, and stopping it (with the
// kept paint surfaces) when the window goes.
#include "bar/BarWindow.h"

#include <memory>
#include <vector>

#include "model/BarItem.h"
#include "model/ItemList.h"
#include "model/ShortcutItem.h"

void BarWindow::RequestMissingIcons() noexcept {
    const int count = items_.Count();
    for (int row = 0; row < count; ++row) {
        BarItem* item = items_.At(row);
        if (!item || !item->iconPending || item->icon || item->targetPending) continue;
        if (item->target.Empty() || !iconWorker_.Request(hwnd_, *item, IconRequestSize())) {
            item->icon = CachedShellIcon(item->target, IconRequestSize());
            item->iconPending = false;
        }
    }
}

// A wake-up from the icon worker (it carries nothing): each icon waiting goes to
// the record that carries its identity, wherever that row is now (or to the
// entry being dragged); an icon whose item is gone is freed here.
void BarWindow::OnIconsArrived() {
    std::vector<IconResult> arrived = iconWorker_.TakeArrived();
    for (IconResult& result : arrived) {
        const int row = items_.FindRow(result.identity);
        BarItem* item = row >= 0 ? items_.At(row) : DraggedItem(result.identity);
        if (!item || !item->iconPending) continue;
        if (!item->icon) item->icon = std::move(result.icon);
        item->iconPending = false;
        // Other bars of this size take it from the shared rows.
        if (shared_ && item->icon) shared_->NoteIcon(item->identity, IconRequestSize(), item->icon);
        RepaintRowInSight(row);
    }
}

// The window goes: the icon work stops, the paint surfaces and whatever
// entries are left are freed, and the site's window is let go of.
void BarWindow::OnDestroy() {
    if (sharingTimer_) ::KillTimer(hwnd_, kSharingTimer);
    sharingTimer_ = false;
    ::KillTimer(hwnd_, kFilesTimer);
    if (shared_) shared_->Leave(hwnd_);
    shared_.reset();
    itemsReader_.Cancel();
    iconWorker_.Stop();
    dropNamer_.Stop();
    droppedRows_.clear();
    dropPlaces_.clear();
    nameDropsHere_ = false;
    surfaces_.Free();
    RemoveSiteSubclass();
    EndDragWithWindow();
    items_.FreeAll();
    SetMsgHandled(FALSE);  // the list box ends its own state too
}
