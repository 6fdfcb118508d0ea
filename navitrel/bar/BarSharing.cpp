// The bar window's part in the rows every bar of the process shares (see
// persist/SharedItems.h). The bar's list box stays its own: the shared rows
// are put in through its item list, only where they differ, on its thread,
// and never while the user is in a menu, a drag or a dialog of the bar (the
// rows they point at would move under them); what waits is taken when that
// ends. The bar's own changes are handed over after the message that made
// them, the same way.
#include "bar/BarWindow.h"

#include <unordered_map>
#include <unordered_set>

#include "model/ShortcutItem.h"
#include "persist/BarFilePaths.h"
#include "persist/ItemImage.h"
#include "support/ScopedRedraw.h"
#include "support/Stopwatch.h"

namespace {

// How often a bar that is busy looks again whether it is free.
constexpr UINT kSharingRetryMs = 200;
// The longest a turn of the bar's thread spends handing a load's rows over.
constexpr DWORD kSharingSliceMs = 8;

}  // namespace

bool BarWindow::JoinSharedRows() noexcept {
    if (!hwnd_) return false;
    try {
        shared_ = SharedItems::Join(AppDataFolderPath(hwnd_), hwnd_);
    } catch (...) {
        shared_.reset();
    }
    if (shared_) ::SetTimer(hwnd_, kFilesTimer, SharedItems::kPollEveryMs, nullptr);
    if (!shared_ || !shared_->Loaded()) return false;
    TakeSharedRows({});  // the window has no rows yet
    return true;
}

void BarWindow::ShareWhenLoaded(bool replace) noexcept {
    shareWhenLoaded_ = shared_ != nullptr;
    shareReplaces_ = replace;
    try {
        loadStamp_ = FileStamp::Glance(ItemsFilePath(AppDataFolderPath(hwnd_)));
    } catch (...) {
        loadStamp_ = FileStamp();
    }
}

// Row's key and content as a merge row, after the others in rows (spacers
// are no rows of the file).
void BarWindow::AddRowToShare(int row, std::vector<MergeRow>& rows) const {
    const ItemKind kind = items_.KindAt(row);
    if (kind == ItemKind::Separator) {
        rows.push_back(MergeRow{0, kSeparatorContent, true});
        return;
    }
    const BarItem* item = items_.At(row);
    if (!item || kind == ItemKind::Spacer) return;
    rows.push_back(MergeRow{item->identity, ItemContent(*item), false});
}

std::vector<MergeRow> BarWindow::RowsToShare() const {
    std::vector<MergeRow> rows;
    const int count = items_.Count();
    rows.reserve(size_t(count));
    for (int row = 0; row < count; ++row) AddRowToShare(row, rows);
    AssignSeparatorKeys(rows);
    return rows;
}

SharedRow BarWindow::SharedRowOf(const MergeRow& row) const {
    SharedRow shared;
    shared.key = row.key;
    shared.separator = row.separator;
    shared.content = row.content;
    if (row.separator) return shared;
    const BarItem* item = items_.Find(row.key);
    if (!item) return shared;
    shared.name = item->name;
    shared.target = item->target;
    shared.unresolvedPath = item->unresolvedPath;
    shared.imagePath = item->imagePath;
    if (item->icon && !item->iconPending) {
        shared.icon = item->icon;
        shared.iconSize = IconRequestSize();
    }
    return shared;
}

std::unique_ptr<BarItem> BarWindow::ItemFromShared(const SharedRow& row) noexcept {
    std::unique_ptr<BarItem> item;
    if (!row.target.Empty()) {
        item = NewShortcutItem(row.target, IconTiming::Later, &row.name);
        if (item && row.icon && row.iconSize == IconRequestSize()) {
            item->icon = row.icon;
            item->iconPending = false;
        }
    } else {
        item = row.waiting ? NewWaitingItem(row.unresolvedPath, &row.name)
                           : NewUnavailableItem(row.unresolvedPath, &row.name);
    }
    if (!item) return nullptr;
    item->identity = row.key;
    try {
        item->imagePath = row.imagePath;
        if (row.imagePath != kNoImagePath) item->imageBitmap = LoadItemImage(row.imagePath.c_str());
    } catch (...) {
        // No picture: the shell icon shows.
    }
    return item;
}

void BarWindow::TakeSharedRows(const std::vector<MergeRow>& shown) noexcept {
    if (!shared_ || !hwnd_) return;
    try {
        std::unordered_map<UINT64, UINT64> contentOf;
        contentOf.reserve(shown.size());
        for (const MergeRow& row : shown)
            if (!row.separator) contentOf.emplace(row.key, row.content);
        // Only the rows this bar lacks or holds otherwise are copied out.
        SharedItems::View view = shared_->Take([&contentOf](const MergeRow& row) {
            auto found = contentOf.find(row.key);
            return found == contentOf.end() || found->second != row.content;
        });
        // Nothing differs: only the rows as last taken move on.
        if (SameRows(shown, view.rows)) {
            sharedBase_ = std::move(view.rows);
            return;
        }
        ApplySharedRows(view);
    } catch (...) {
        // Memory ran out half-way: the next change puts the rest in.
    }
}

// Rows the shared ones lack go; then, row by row, each shared row is put
// where it belongs: a row already there stays (made anew when its content
// changed), one further down moves up, a new one comes in. The rows on
// screen and the selection stay where they were, as far as their rows are left.
void BarWindow::ApplySharedRows(SharedItems::View& view) {
    const int top = int(::SendMessageW(hwnd_, LB_GETTOPINDEX, 0, 0));
    const BarItem* topItem = items_.At(top);
    const UINT64 topKey = topItem ? topItem->identity : 0;
    const BarItem* selectedItem = items_.At(SelectedRow());
    const UINT64 selectedKey = selectedItem ? selectedItem->identity : 0;

    ItemList::Loading loading(items_);
    ScopedRedrawOff quiet(hwnd_, true);
    std::unordered_set<UINT64> wanted;
    for (const MergeRow& row : view.rows)
        if (!row.separator) wanted.insert(row.key);
    std::unordered_set<UINT64> present;
    for (int row = items_.Count() - 1; row >= 0; --row) {
        // Separators are put right below; a gap of a drag in hand stays.
        if (items_.KindAt(row) != ItemKind::Shortcut) continue;
        const BarItem* item = items_.At(row);
        if (!item || !wanted.count(item->identity))
            items_.Remove(row, true);
        else
            present.insert(item->identity);
    }
    int at = 0;
    for (const MergeRow& want : view.rows) {
        while (at < items_.Count() && items_.IsSpacer(at)) ++at;
        if (want.separator) {
            if (!(at < items_.Count() && items_.IsSeparator(at))) items_.InsertSeparator(at);
            ++at;
            continue;
        }
        const SharedRow* data = view.Data(want.key);
        int row = present.count(want.key) ? items_.FindRow(want.key) : -1;
        if (row > at) row = items_.Move(row, at);
        if (row >= 0 && data) {
            // Its content changed: the entry is made again from the shared row.
            items_.Remove(row, true);
            row = -1;
        }
        if (row < 0) {
            if (!data) continue;  // nothing to make it from
            std::unique_ptr<BarItem> item = ItemFromShared(*data);
            if (!item || items_.Insert(std::move(item), at) < 0) continue;
        }
        ++at;
    }
    for (int row = items_.Count() - 1; row >= at; --row)
        if (!items_.IsSpacer(row)) items_.Remove(row, true);
    sharedBase_ = std::move(view.rows);
    sharedChanges_ = items_.ChangeCount();

    const int topNow = topKey ? items_.FindRow(topKey) : -1;
    ::SendMessageW(hwnd_, LB_SETTOPINDEX, WPARAM(topNow >= 0 ? topNow : top), 0);
    const int selectedNow = selectedKey ? items_.FindRow(selectedKey) : -1;
    if (selectedKey && selectedNow != SelectedRow()) ::SendMessageW(hwnd_, LB_SETCURSEL, WPARAM(selectedNow), 0);
    RequestMissingIcons();
    ::InvalidateRect(hwnd_, nullptr, FALSE);
}

bool BarWindow::ContinueHandOver(LoadedRowsHandOver& handOver, DWORD budgetMs) const {
    const Stopwatch from;
    auto spent = [&](size_t done) {
        return budgetMs && (done & 15) == 15 && from.Milliseconds() >= double(budgetMs);
    };
    for (size_t done = 0; handOver.nextRow < handOver.count; ++done) {
        if (spent(done)) return false;
        AddRowToShare(handOver.nextRow++, handOver.mine);
        if (handOver.nextRow == handOver.count) AssignSeparatorKeys(handOver.mine);
    }
    for (size_t done = 0; handOver.nextShared < handOver.mine.size(); ++done) {
        if (spent(done)) return false;
        handOver.rows.push_back(SharedRowOf(handOver.mine[handOver.nextShared++]));
    }
    return true;
}

BarWindow::HandOver BarWindow::HandOverLoadedRows(DWORD budgetMs) noexcept {
    if (!shareWhenLoaded_ || !shared_ || !hwnd_ || itemsReader_.Active()) {
        handOver_.reset();
        return HandOver::None;
    }
    try {
        if (!handOver_ || handOver_->changes != items_.ChangeCount() || handOver_->count != items_.Count()) {
            handOver_ = std::make_unique<LoadedRowsHandOver>();
            handOver_->changes = items_.ChangeCount();
            handOver_->count = items_.Count();
            handOver_->mine.reserve(size_t(handOver_->count));
            handOver_->rows.reserve(size_t(handOver_->count));
        }
        if (!ContinueHandOver(*handOver_, budgetMs)) return HandOver::Pending;
    } catch (...) {
        handOver_.reset();
        // Memory ran out: the bar takes the shared rows instead (below).
    }
    shareWhenLoaded_ = false;
    if (std::unique_ptr<LoadedRowsHandOver> handOver = std::move(handOver_)) {
        const BarFileState state = loadState_ == BarFileState::Read ? itemsReader_.State() : loadState_;
        try {
            if (shared_->Adopt(std::move(handOver->rows), state, loadStamp_, shareReplaces_, hwnd_)) {
                sharedBase_ = std::move(handOver->mine);
                sharedChanges_ = items_.ChangeCount();
                return HandOver::Done;
            }
        } catch (...) {
            // Memory ran out: the bar takes the shared rows instead.
        }
    }
    // Another bar handed its rows over first: this bar shows those.
    sharedBase_.clear();
    try {
        TakeSharedRows(RowsToShare());
    } catch (...) {
        // Memory ran out: the next change of the shared rows brings them.
    }
    return HandOver::Done;
}

bool BarWindow::BusyForSharing() const noexcept {
    return UserBusy() || itemsReader_.Active() || DropsPending();
}

void BarWindow::NoteChangesToShare() noexcept {
    // A bar that waits to be free looks again with its timer.
    if (!shared_ || !hwnd_ || publishPosted_ || sharingTimer_ || items_.ChangeCount() == sharedChanges_) return;
    publishPosted_ = ::PostMessageW(hwnd_, kPublishRowsMessage, 0, 0) != FALSE;
}

void BarWindow::PublishRows(DWORD budgetMs) noexcept {
    if (!shared_ || !hwnd_ || itemsReader_.Active()) return;
    switch (HandOverLoadedRows(budgetMs)) {
    case HandOver::Pending:
        // The rest of the load's rows follow with the next turn.
        PublishRowsNextTurn();
        return;
    case HandOver::Done:
        return;  // the bar shows what it handed over, or took the shared rows
    case HandOver::None:
        break;
    }
    if (!shared_->Loaded()) return;
    std::vector<MergeRow> mine;
    try {
        mine = RowsToShare();
        sharedChanges_ = items_.ChangeCount();
        shared_->Publish(hwnd_, sharedBase_, mine, [this](const MergeRow& row) { return SharedRowOf(row); });
        // What the bar shows is what it handed over: its next change is told
        // against that, whatever other bars did meanwhile.
        sharedBase_ = mine;
    } catch (...) {
        // Memory ran out: the shared rows stay as they were.
        return;
    }
    // A dialog that saves its row is still open: the other bars' rows wait.
    if (BusyForSharing()) {
        rowsWaiting_ = true;
        RetrySharingLater();
        return;
    }
    TakeSharedRows(mine);
}

void BarWindow::PublishRowsNextTurn() noexcept {
    if (!publishPosted_ && hwnd_) publishPosted_ = ::PostMessageW(hwnd_, kPublishRowsMessage, 0, 0) != FALSE;
}

void BarWindow::RetrySharingLater() noexcept {
    if (!sharingTimer_ && hwnd_) sharingTimer_ = ::SetTimer(hwnd_, kSharingTimer, kSharingRetryMs, nullptr) != 0;
}

void BarWindow::EndUserTask() noexcept {
    if (userTasks_ > 0) --userTasks_;
    if (userTasks_ == 0 && (rowsWaiting_ || settingsWaiting_ || items_.ChangeCount() != sharedChanges_))
        RetrySharingLater();
}

void BarWindow::OnPublishRows() {
    publishPosted_ = false;
    if (BusyForSharing())
        RetrySharingLater();
    else
        PublishRows(kSharingSliceMs);
}

void BarWindow::OnSharedRows() {
    if (BusyForSharing()) {
        rowsWaiting_ = true;
        RetrySharingLater();
    } else {
        // Whatever the bar changed goes in first, then the new rows come.
        PublishRows(kSharingSliceMs);
    }
}

void BarWindow::OnSharedSettings() {
    if (BusyForSharing()) {
        settingsWaiting_ = true;
        RetrySharingLater();
        return;
    }
    band_.ReloadSettings();
}

void BarWindow::OnSharingTimer() {
    // Rows of a drop that waited for the user go in now.
    if (DropsPending() && !UserBusy()) ::PostMessageW(hwnd_, kDropNamesMessage, 0, 0);
    if (BusyForSharing()) return;  // looks again at the next tick
    ::KillTimer(hwnd_, kSharingTimer);
    sharingTimer_ = false;
    if (items_.ChangeCount() != sharedChanges_ || shareWhenLoaded_ || rowsWaiting_) PublishRows(kSharingSliceMs);
    rowsWaiting_ = false;
    if (settingsWaiting_) {
        settingsWaiting_ = false;
        band_.ReloadSettings();
    }
}
