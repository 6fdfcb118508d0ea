// The bar window's part in loading its items file: the rows and targets the
// reader has for it are taken a slice at a time, so the bar's thread keeps
// answering while a long file comes in. The bar puts the rows in; rows of the
// file are no change to it.
#include "bar/BarWindow.h"

#include "model/BarItem.h"
#include "model/ItemList.h"
#include "model/ShortcutItem.h"
#include "support/ScopedRedraw.h"

namespace {

// The longest the bar's thread spends on one slice of the load.
constexpr DWORD kSliceMilliseconds = 12;
// How often the scroll bar is drawn again while rows come in: drawing it
// takes most of a frame under Wine.
constexpr double kScrollBarMilliseconds = 250;

}  // namespace

BarFileState BarWindow::StartItemsLoad(bool firstStartWhenEmpty) noexcept {
    firstStartWhenEmpty_ = firstStartWhenEmpty;
    holdIconRequests_ = true;
    const BarFileState state = itemsReader_.Start(hwnd_);
    loadState_ = state;
    // A short file is read and resolved by now: its rows come whole. A long
    // one's come with the reader's messages, once the bar is in place.
    if (itemsReader_.Active() && itemsReader_.ShortFile()) DeliverItems(0);
    holdIconRequests_ = false;
    return state;
}

// The wake-ups of a long load follow one another without a gap, and a window
// is painted only when its queue is empty: rows that changed on the screen are
// painted first, in a turn of their own, and the next slice follows.
void BarWindow::OnItemsLoad() {
    if (::GetUpdateRect(hwnd_, nullptr, FALSE)) {
        ::UpdateWindow(hwnd_);
        itemsReader_.WakeAgain();
        return;
    }
    DeliverItems(kSliceMilliseconds);
}

ItemsFileReader::Receiver BarWindow::ItemsReceiver() noexcept {
    ItemsFileReader::Receiver to;
    to.putRow = [this](std::unique_ptr<BarItem> item) {
        return (item ? items_.Append(std::move(item)) : items_.InsertSeparator(-1)) >= 0;
    };
    to.find = [this](UINT64 identity) {
        BarItem* item = items_.Find(identity);
        return item ? item : DraggedItem(identity);
    };
    to.targetArrived = [this](BarItem& item) { RequestIcon(item); };
    // Noted now, painted once the rows are drawn again (PutInItems).
    to.entryChanged = [this](const BarItem& item) {
        RECT rect{};
        if (RowRectInSight(items_.FindRow(item.identity), rect)) ::UnionRect(&changedInSight_, &changedInSight_, &rect);
    };
    return to;
}

// A load that ends here (every target came already) ends as any other: the
// first-start entries for an empty file, the icons, the hand-over.
void BarWindow::FinishItemsRead() noexcept {
    // A bar whose start is still to come starts its load first.
    CompleteStart();
    if (!itemsReader_.Active() || !hwnd_) return;
    if (itemsReader_.WaitUntilRead()) DeliverItems(0);
}

// Rows and targets of the file, as far as they came within budgetMs (0: no
// limit); true while more is to come.
bool BarWindow::PutInItems(DWORD budgetMs) noexcept {
    ItemList::Loading loading(items_);
    const int before = items_.Count();
    bool more = false;
    {
        // Many rows at once: the list box neither repaints nor updates its
        // scroll bar for each; it updates the scroll bar once at the end.
        ScopedRedrawOff quiet(hwnd_, itemsReader_.RowsWaiting() > 1, ScopedRedrawOff::Repaint::Owner);
        more = itemsReader_.Deliver(budgetMs, ItemsReceiver());
    }
    // Rows on the screen whose targets came (or turned out missing).
    if (!::IsRectEmpty(&changedInSight_)) {
        ::InvalidateRect(hwnd_, &changedInSight_, FALSE);
        ::SetRectEmpty(&changedInSight_);
    }
    // Only new rows that came in sight are painted: rows put in below the
    // last one shown change nothing on the screen.
    RECT first{};
    RECT client{};
    ::GetClientRect(hwnd_, &client);
    if (items_.Count() > before && RowInSight(before) &&
        ::SendMessageW(hwnd_, LB_GETITEMRECT, WPARAM(before), LPARAM(&first)) != LB_ERR && first.top < client.bottom) {
        first.bottom = client.bottom;
        first.left = client.left;
        first.right = client.right;
        ::InvalidateRect(hwnd_, &first, TRUE);
    }
    if (items_.Count() > before) scrollBarStale_ = true;
    if (scrollBarStale_ && (!more || scrollBarDrawn_.Milliseconds() >= kScrollBarMilliseconds)) {
        ScopedRedrawOff::InvalidateScrollBar(hwnd_);
        scrollBarDrawn_.Restart();
        scrollBarStale_ = false;
    }
    return more;
}

// When the load ends with no row at all, the bar gets its first-start
// entries (at start only); they are no change either.
void BarWindow::DeliverItems(DWORD budgetMs) noexcept {
    if (!itemsReader_.Active() || !hwnd_) return;
    const bool more = PutInItems(budgetMs);
    // A file that would not open gives no first-start entries: the bar shows
    // nothing until a later read succeeds.
    if (!more && firstStartWhenEmpty_ && itemsReader_.State() != BarFileState::Unopened && items_.Count() <= 0) {
        ItemList::Loading loading(items_);
        items_.AddDefaults();
        RequestMissingIcons();
    }
    // The load ended: its rows are the process's shared rows now, or give way
    // to them; after a slice of the load, in a turn of their own.
    if (!itemsReader_.Active()) {
        if (budgetMs)
            PublishRowsNextTurn();
        else
            PublishRows(kSliceMilliseconds);
    }
}

BarItem* BarWindow::DraggedItem(UINT64 identity) noexcept {
    if (!dragRecord_ || !dragRecord_->item || dragRecord_->item->identity != identity) return nullptr;
    return dragRecord_->item.get();
}

void BarWindow::RequestIcon(BarItem& item) noexcept {
    if (holdIconRequests_ || !item.iconPending || item.icon) return;  // RequestMissingIcons follows
    // Rows of a load come out of sight but for a screenful: those painted
    // meanwhile have their icons first (OnDrawItem).
    if (item.target.Empty() || !iconWorker_.Request(hwnd_, item, IconRequestSize(), !itemsReader_.Active())) {
        item.icon = CachedShellIcon(item.target, IconRequestSize());
        item.iconPending = false;
    }
}
