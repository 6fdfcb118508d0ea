// The bar window's part in a drop of shell items: the drop itself only takes
// the items' lists over; their rows go in afterwards on the bar's thread, a
// slice at a time, as the drop namer brings their names, so a drop of
// thousands of items returns at once and the bar keeps answering. The rows
// are found again by their identities, whatever the user removed or moved
// meanwhile; while rows of a drop are still to come, the bar hands none of its
// rows over, so the drop reaches the shared rows and the items file as one
// change, with the names a drop has always saved.
#include "bar/BarWindow.h"

#include <oleacc.h>

#include "bar/RowLayout.h"
#include "model/BarItem.h"
#include "model/ItemList.h"
#include "model/ShortcutItem.h"
#include "model/SiblingNames.h"
#include "support/ScopedRedraw.h"

namespace {

// The longest the bar's thread spends on one slice of a drop's rows.
constexpr DWORD kSliceMilliseconds = 15;

}  // namespace

bool BarWindow::TakeDrop(std::vector<ShellPidl>& lists, int position) noexcept {
    if (!hwnd_ || lists.empty()) return false;
    DropPlace place;
    place.at = position;
    if (position >= 0) {
        if (const BarItem* item = items_.IsShortcut(position) ? items_.At(position) : nullptr)
            place.before = item->identity;
        if (const BarItem* item = items_.IsShortcut(position - 1) ? items_.At(position - 1) : nullptr)
            place.after = item->identity;
    }
    const size_t rowsBefore = droppedRows_.size();
    try {
        for (ShellPidl& list : lists) {
            droppedRows_.emplace_back();
            droppedRows_.back().ticket = nextDropTicket_++;
            droppedRows_.back().list = std::move(list);
        }
        place.end = nextDropTicket_;
        dropPlaces_.push_back(place);
    } catch (...) {
        // Memory ran out: the drop takes nothing.
        for (size_t i = droppedRows_.size(); i > rowsBefore; --i) {
            lists[i - rowsBefore - 1] = std::move(droppedRows_.back().list);
            droppedRows_.pop_back();
        }
        nextDropTicket_ = droppedRows_.empty() ? nextDropTicket_ : droppedRows_.back().ticket + 1;
        return false;
    }
    lists.clear();
    // The rows are a change of the bar's from now on: a bar closed before
    // they are in still saves them.
    items_.MarkChanged();
    ::PostMessageW(hwnd_, kDropNamesMessage, 0, 0);
    return true;
}

void BarWindow::OnDropNames() {
    TakeDroppedNames();
    if (droppedRows_.empty()) return;
    // A menu, a drag or a dialog points at rows: the rows go in once it ends.
    if (UserBusy()) {
        RetrySharingLater();
        return;
    }
    HandDropsToNamer();
    PutInDroppedRows(kSliceMilliseconds, nameDropsHere_);
    // Named rows are left (the slice was full): the next slice comes after
    // whatever else waits for the bar.
    if (!droppedRows_.empty() && (droppedRows_.front().named || nameDropsHere_))
        ::PostMessageW(hwnd_, kDropNamesMessage, 0, 0);
}

void BarWindow::TakeDroppedNames() noexcept {
    std::vector<DroppedName> arrived = dropNamer_.TakeArrived();
    if (droppedRows_.empty()) return;
    const UINT64 first = droppedRows_.front().ticket;
    for (DroppedName& name : arrived) {
        if (name.ticket < first || name.ticket - first >= droppedRows_.size()) continue;
        DroppedRow& row = droppedRows_[size_t(name.ticket - first)];
        if (row.named) continue;
        row.name.swap(name.name);
        row.named = true;
    }
}

void BarWindow::HandDropsToNamer() noexcept {
    if (droppedRows_.empty() || nameDropsHere_) return;
    const UINT64 first = droppedRows_.front().ticket;
    if (nextTicketToName_ < first) nextTicketToName_ = first;
    const size_t from = size_t(nextTicketToName_ - first);
    if (from >= droppedRows_.size()) return;
    try {
        std::vector<LPCITEMIDLIST> lists;
        lists.reserve(droppedRows_.size() - from);
        for (size_t i = from; i < droppedRows_.size(); ++i) lists.push_back(droppedRows_[i].list.Get());
        if (dropNamer_.Request(hwnd_, nextTicketToName_, lists)) {
            nextTicketToName_ = droppedRows_.back().ticket + 1;
            return;
        }
    } catch (...) {
        // Memory ran out: the bar names the rows itself.
    }
    nameDropsHere_ = true;
}

int BarWindow::DroppedRowAt(const DropPlace& place) const noexcept {
    if (place.last) {
        const int row = items_.FindRow(place.last);
        if (row >= 0) return row + 1;
    } else {
        int row = place.before ? items_.FindRow(place.before) : -1;
        if (row >= 0) return row;
        row = place.after ? items_.FindRow(place.after) : -1;
        if (row >= 0) return row + 1;
    }
    return place.at > items_.Count() ? -1 : place.at;
}

void BarWindow::PutInDroppedRows(DWORD budgetMs, bool nameHere) noexcept {
    const ULONGLONG start = ::GetTickCount64();
    int added = 0;
    {
        // Many rows at once: the list box repaints and sets its scroll bar once, at the end.
        ScopedRedrawOff quiet(hwnd_, droppedRows_.size() > 1);
        SiblingNames names;
        while (!droppedRows_.empty() && !dropPlaces_.empty()) {
            DroppedRow& row = droppedRows_.front();
            if (!row.named) {
                if (!nameHere) break;
                row.name = names.EditingName(row.list.Get());
                row.named = true;
            }
            DropPlace& place = dropPlaces_.front();
            std::unique_ptr<BarItem> item = NewShortcutItem(row.list.Get(), IconTiming::Later, &row.name);
            if (item) {
                BarItem& put = *item;
                const int at = items_.Insert(std::move(item), DroppedRowAt(place));
                if (at >= 0) {
                    place.last = put.identity;
                    place.at = at + 1;
                    ++added;
                    // Its icon follows from the icon worker.
                    RequestIcon(put);
                }
            }
            const UINT64 ticket = row.ticket;
            droppedRows_.pop_front();
            if (ticket + 1 >= place.end) dropPlaces_.pop_front();
            if (budgetMs && ::GetTickCount64() - start >= budgetMs) break;
        }
    }
    const bool done = droppedRows_.empty();
    if (done) {
        dropPlaces_.clear();
        nameDropsHere_ = false;
    }
    if (added == 0) return;
    // The rows came with their heights; the scroll bar is set once, when the
    // last of them is in (setting it walks every row).
    if (done) RelayoutRows(hwnd_, settings_);
    ::InvalidateRect(hwnd_, nullptr, TRUE);
    // Screen readers read the list again.
    ::NotifyWinEvent(EVENT_OBJECT_REORDER, hwnd_, OBJID_CLIENT, CHILDID_SELF);
    // The drop is in: it is handed over now, as one change, and the rows
    // other bars changed meanwhile are taken.
    if (done && !BusyForSharing()) {
        rowsWaiting_ = false;
        PublishRows();
    }
}

void BarWindow::FinishDrops() noexcept {
    if (!hwnd_ || droppedRows_.empty()) return;
    TakeDroppedNames();
    // What the namer has not named yet is named here.
    dropNamer_.Stop();
    PutInDroppedRows(0, true);
}

bool BarWindow::UserBusy() const noexcept { return dragging_ || menuOpen_ || userTasks_ > 0; }
