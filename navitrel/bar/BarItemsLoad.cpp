// The bar window's part in loading its items file: the rows and targets the
// loader has for it are taken a slice at a time, so the bar's thread keeps
// answering while a long file comes in.
#include "bar/BarWindow.h"

#include "model/BarItem.h"
#include "model/ItemList.h"
#include "model/ShortcutItem.h"

namespace {

// The longest the bar's thread spends on one slice of the load.
constexpr DWORD kSliceMilliseconds = 15;

}  // namespace

BarFileState BarWindow::StartItemsLoad(bool firstStartWhenEmpty) noexcept {
    firstStartWhenEmpty_ = firstStartWhenEmpty;
    holdIconRequests_ = true;
    const BarFileState state = itemsLoader_.Start(hwnd_);
    // A short file is read and resolved by now: its rows come whole. A long
    // one's come with the loader's messages, once the bar is in place.
    if (itemsLoader_.Active() && itemsLoader_.ShortFile()) DeliverItems(0);
    holdIconRequests_ = false;
    return state;
}

void BarWindow::OnItemsLoad() { DeliverItems(kSliceMilliseconds); }

void BarWindow::FinishItemsRead() noexcept {
    if (!itemsLoader_.Active() || !hwnd_) return;
    const unsigned changes = ChangeCount;
    itemsLoader_.FinishRead(
        hwnd_, settings_, [this](UINT64 identity) { return DraggedItem(identity); },
        [this](BarItem& item) { RequestIcon(item); });
    ChangeCount = changes;  // rows of the file are no change to it
}

// Rows the loader appends are no change to the file. When the load ends with
// no row at all, the bar gets its first-start entries (at start only).
void BarWindow::DeliverItems(DWORD budgetMs) noexcept {
    if (!itemsLoader_.Active() || !hwnd_) return;
    const unsigned changes = ChangeCount;
    const bool more = itemsLoader_.Deliver(
        hwnd_, settings_, budgetMs, [this](UINT64 identity) { return DraggedItem(identity); },
        [this](BarItem& item) { RequestIcon(item); });
    // A file that would not open gives no first-start entries: the bar shows
    // nothing until a later read succeeds.
    if (!more && firstStartWhenEmpty_ && itemsLoader_.State() != BarFileState::Unopened &&
        ::SendMessageW(hwnd_, LB_GETCOUNT, 0, 0) <= 0) {
        AddDefaultItems(hwnd_, settings_);
        RequestMissingIcons();
    }
    ChangeCount = changes;
}

BarItem* BarWindow::DraggedItem(UINT64 identity) noexcept {
    if (!dragRecord_ || !dragRecord_->item || dragRecord_->item->identity != identity) return nullptr;
    return dragRecord_->item.get();
}

void BarWindow::RequestIcon(BarItem& item) noexcept {
    if (holdIconRequests_ || !item.iconPending || item.icon) return;  // RequestMissingIcons follows
    if (item.target.Empty() || !iconLoader_.Request(hwnd_, item, IconRequestSize())) {
        item.icon = CachedShellIcon(item.target, IconRequestSize());
        item.iconPending = false;
    }
}
