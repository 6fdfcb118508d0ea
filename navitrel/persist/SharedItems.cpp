#include "persist/SharedItems.h"

#include <algorithm>
#include <map>
#include <new>
#include <unordered_set>
#include <utility>

#include "persist/BarFilePaths.h"
#include "persist/FilesWatcher.h"
#include "persist/SessionFileLock.h"

namespace {

// The shared rows of each folder in use, while some bar uses them.
std::mutex g_registryLock;
std::map<std::wstring, std::weak_ptr<SharedItems>>& Registry() {
    static std::map<std::wstring, std::weak_ptr<SharedItems>> registry;
    return registry;
}

std::wstring FolderKey(const std::wstring& appData) {
    std::wstring key = appData;
    for (wchar_t& c : key) c = wchar_t(::towlower(c));
    return key;
}

// A shared row for a row read from the file: its stored path is resolved by the watcher.
SharedRow RowFromStored(UINT64 key, const StoredRow& stored) {
    SharedRow row;
    row.key = key;
    row.separator = stored.separator;
    if (!row.separator) {
        row.name = stored.name;
        row.unresolvedPath = stored.path;
        row.imagePath = ImagePathText(stored.bitmap);
        row.waiting = !stored.path.empty();
        row.content = ItemContent(row.name, nullptr, row.unresolvedPath, row.imagePath);
    } else {
        row.content = kSeparatorContent;
    }
    return row;
}

StoredRow StoredOf(const SharedRow& row) {
    StoredRow stored;
    stored.separator = row.separator;
    if (row.separator) return stored;
    stored.name = row.name;
    if (!row.unresolvedPath.empty())
        stored.path = row.unresolvedPath.view();
    else if (!row.target.Empty())
        stored.path = row.target.ParsingName();
    stored.bitmap = row.imagePath.view();
    return stored;
}

// The keys of rows as stored text rows (their separators' keys made anew).
// Stops early (the rows made so far) once stop is set: a row's text asks the
// shell for its target's parsing name the first time, about a millisecond
// under Wine.
template <typename Rows>
std::vector<MergeRow> TextRows(const Rows& rows, const std::atomic<bool>* stop = nullptr) {
    std::vector<MergeRow> keyed;
    keyed.reserve(rows.size());
    for (const SharedRow& row : rows) {
        if (stop && (keyed.size() & 15) == 15 && stop->load()) break;
        keyed.push_back(MergeRow{row.separator ? 0 : row.key, StoredRowContent(StoredOf(row)), row.separator});
    }
    AssignSeparatorKeys(keyed);
    return keyed;
}

// Every row the merge takes from theirs is one of mine with the same content.
bool TheirsInMine(const std::vector<MergedRow>& merged, const std::vector<MergeRow>& mine,
                  const std::unordered_map<UINT64, size_t>& mineAt, const std::vector<MergeRow>& theirs,
                  const std::unordered_map<UINT64, size_t>& theirsAt) {
    for (const MergedRow& row : merged) {
        if (row.side == MergeSide::Mine) continue;
        const auto at = mineAt.find(row.key);
        if (at == mineAt.end() || mine[at->second].content != theirs[theirsAt.at(row.key)].content) return false;
    }
    return true;
}

// Shared rows as the merge sees them.
template <typename Rows>
std::vector<MergeRow> KeyedRows(const Rows& rows) {
    std::vector<MergeRow> keyed;
    keyed.reserve(rows.size());
    for (const SharedRow& row : rows) keyed.push_back(row.AsMergeRow());
    AssignSeparatorKeys(keyed);
    return keyed;
}

}  // namespace

SharedItems::SharedItems(const std::wstring& appData)
    : appData_(appData), itemsPath_(ItemsFilePath(appData)), settingsPath_(SettingsFilePath(appData)) {}

SharedItems::~SharedItems() {
    if (watcher_) watcher_->Cancel();
}

std::shared_ptr<SharedItems> SharedItems::Join(const std::wstring& appData, HWND bar) noexcept {
    if (appData.empty()) return nullptr;
    try {
        std::lock_guard<std::mutex> hold(g_registryLock);
        auto& registry = Registry();
        const std::wstring key = FolderKey(appData);
        std::shared_ptr<SharedItems> items = registry[key].lock();
        if (!items) {
            items = std::make_shared<SharedItems>(appData);
            items->settingsStamp_ = FileStamp::Of(items->settingsPath_);
            registry[key] = items;
        }
        std::lock_guard<std::mutex> holdItems(items->lock_);
        items->bars_.push_back(bar);
        return items;
    } catch (...) {
        return nullptr;
    }
}

void SharedItems::Leave(HWND bar) noexcept {
    std::shared_ptr<FilesWatcher> watcher;
    {
        std::lock_guard<std::mutex> hold(g_registryLock);
        std::lock_guard<std::mutex> holdItems(lock_);
        bars_.erase(std::remove(bars_.begin(), bars_.end(), bar), bars_.end());
        if (!bars_.empty()) return;
        // The next bar reads the files again.
        auto& registry = Registry();
        auto found = registry.find(FolderKey(appData_));
        if (found != registry.end() && found->second.lock().get() == this) registry.erase(found);
        watcher = std::move(watcher_);
        closed_ = true;
    }
    if (watcher) watcher->Cancel();
    // A look at the file or a write under way ends before the bar is gone:
    // once the last bar closed, the files are the user's alone.
    std::lock_guard<std::mutex> waitForSync(saveLock_);
}

bool SharedItems::Loaded() noexcept {
    std::lock_guard<std::mutex> hold(lock_);
    return loaded_;
}

BarFileState SharedItems::ItemsState() noexcept {
    std::lock_guard<std::mutex> hold(lock_);
    return state_;
}

UINT64 SharedItems::Revision() noexcept {
    std::lock_guard<std::mutex> hold(lock_);
    return revision_;
}

std::vector<MergeRow> SharedItems::RowsLocked() const { return KeyedRows(rows_); }

void SharedItems::TellBarsLocked(UINT message, HWND except) noexcept {
    for (HWND bar : bars_)
        if (bar != except) ::PostMessageW(bar, message, 0, 0);
}

// The rows become the shared ones: a new revision every bar takes.
void SharedItems::SettleRowsLocked(SharedRows rows, HWND except) {
    rows_ = std::move(rows);
    rowAt_.clear();
    rowAt_.reserve(rows_.size());
    for (size_t i = 0; i < rows_.size(); ++i)
        if (!rows_[i].separator) rowAt_.emplace_back(rows_[i].key, i);
    std::sort(rowAt_.begin(), rowAt_.end());
    ++revision_;
    TellBarsLocked(kSharedRowsMessage, except);
}

void SharedItems::KeepAdoptedLocked() noexcept {
    if (baseKnown_ || adoptedKept_) return;
    adopted_ = std::move(rows_);
    adoptedKept_ = true;
}

bool SharedItems::Adopt(SharedRows rows, BarFileState state, const FileStamp& stamp, bool replace,
                        HWND from) noexcept {
    try {
        std::lock_guard<std::mutex> hold(lock_);
        if (loaded_ && !replace) return false;
        for (SharedRow& row : rows) row.key = row.separator ? 0 : row.key;
        SharedRows().swap(adopted_);
        adoptedKept_ = false;
        adoptedStamp_ = stamp;
        baseKnown_ = false;
        loaded_ = true;
        state_ = state;
        dirty_ = false;
        SettleRowsLocked(std::move(rows), from);
        WakeWatcherLocked();
    } catch (...) {
        return false;
    }
    return true;
}

SharedItems::View SharedItems::Take(const std::function<bool(const MergeRow&)>& needs) noexcept {
    View view;
    try {
        {
            std::lock_guard<std::mutex> hold(lock_);
            view.revision = revision_;
            view.rows = RowsLocked();
            PageVector<size_t> needed;
            for (size_t i = 0; i < rows_.size(); ++i)
                if (!rows_[i].separator && needs(view.rows[i])) needed.push_back(i);
            view.data.reserve(needed.size());
            for (size_t i : needed) view.data.push_back(rows_[i]);
        }
        std::sort(view.data.begin(), view.data.end(),
                  [](const SharedRow& a, const SharedRow& b) { return a.key < b.key; });
    } catch (...) {
        view = View();
    }
    return view;
}

const SharedRow* SharedItems::View::Data(UINT64 key) const noexcept {
    auto found = std::lower_bound(data.begin(), data.end(), key,
                                  [](const SharedRow& row, UINT64 wanted) { return row.key < wanted; });
    return found != data.end() && found->key == key ? &*found : nullptr;
}

void SharedItems::Publish(HWND from, const std::vector<MergeRow>& base, const std::vector<MergeRow>& mine,
                          const std::function<SharedRow(const MergeRow&)>& rowOf) noexcept {
    try {
        std::lock_guard<std::mutex> hold(lock_);
        if (!loaded_) return;
        const std::vector<MergeRow> theirs = RowsLocked();
        const std::vector<MergedRow> merged = MergeRows(base, mine, theirs);
        std::unordered_map<UINT64, size_t> theirsAt;
        for (size_t i = 0; i < theirs.size(); ++i) theirsAt.emplace(theirs[i].key, i);
        std::unordered_map<UINT64, const MergeRow*> mineRows;
        for (const MergeRow& row : mine) mineRows.emplace(row.key, &row);
        SharedRows rows;
        rows.reserve(merged.size());
        for (const MergedRow& row : merged) {
            if (row.side == MergeSide::Theirs) {
                rows.push_back(rows_[theirsAt.at(row.key)]);
            } else {
                rows.push_back(rowOf(*mineRows.at(row.key)));
            }
        }
        if (SameRows(KeyedRows(rows), theirs)) return;
        dirty_ = true;
        KeepAdoptedLocked();
        SettleRowsLocked(std::move(rows), from);
        WakeWatcherLocked();
    } catch (...) {
        // Memory ran out: the shared rows stay as they were; the bar takes them.
        return;
    }
}

void SharedItems::WakeWatcherLocked() noexcept {
    if (watcher_) {
        watcher_->Wake();
        return;
    }
    if (bars_.empty()) return;
    try {
        watcher_ = FilesWatcher::Start(weak_from_this(), NavitrelFolderPath(appData_));
    } catch (...) {
        watcher_.reset();  // the next change or poll tries again
    }
}

bool SharedItems::WorkLeftLocked() const noexcept {
    if (dirty_ || (loaded_ && !baseKnown_)) return true;
    for (const SharedRow& row : rows_)
        if (row.waiting) return true;
    return false;
}

bool SharedItems::WatcherEnds(const FilesWatcher* watcher) noexcept {
    std::lock_guard<std::mutex> hold(lock_);
    if (watcher_.get() != watcher) return true;  // let go of already
    if (WorkLeftLocked()) return false;
    watcher_.reset();
    return true;
}

void SharedItems::Poll() noexcept {
    try {
        FileStamp items, settings;
        {
            std::lock_guard<std::mutex> hold(lock_);
            const ULONGLONG now = ::GetTickCount64();
            // Several bars poll: one look a turn is enough.
            if (watcher_ || !loaded_ || now - lastPoll_ < kPollEveryMs / 2) return;
            lastPoll_ = now;
            if (WorkLeftLocked()) {
                WakeWatcherLocked();
                return;
            }
            items = fileStamp_;
            settings = settingsStamp_;
        }
        const bool changed = !FileStamp::Glance(itemsPath_).SameAtAGlance(items) ||
                             !FileStamp::Glance(settingsPath_).SameAtAGlance(settings);
        if (!changed) return;
        std::lock_guard<std::mutex> hold(lock_);
        WakeWatcherLocked();
    } catch (...) {
        // Memory ran out: the next turn looks again.
    }
}

void SharedItems::NoteIcon(UINT64 key, int size, const SharedIcon& icon) noexcept {
    std::lock_guard<std::mutex> hold(lock_);
    auto found = std::lower_bound(rowAt_.begin(), rowAt_.end(), std::make_pair(key, size_t(0)));
    if (found == rowAt_.end() || found->first != key) return;
    SharedRow& row = rows_[found->second];
    row.icon = icon;
    row.iconSize = size;
}

void SharedItems::SettingsWritten(HWND from) noexcept {
    const FileStamp stamp = FileStamp::Of(settingsPath_);
    std::lock_guard<std::mutex> hold(lock_);
    settingsStamp_ = stamp;
    TellBarsLocked(kSharedSettingsMessage, from);
}

bool SharedItems::SaveNow(bool changed) noexcept {
    try {
        bool unsaved = false;
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (!loaded_) return false;
            unsaved = dirty_;
        }
        if (!changed && !unsaved && FileStamp::Glance(itemsPath_).present) return false;
        return SyncFile(true);
    } catch (...) {
        return false;
    }
}

bool SharedItems::Tick() noexcept {
    try {
        bool save = false, look = false;
        FileStamp known;
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (!loaded_) return false;
            save = dirty_;
            look = !baseKnown_;
            known = fileStamp_;
        }
        if (save || look || !FileStamp::Glance(itemsPath_).SameAtAGlance(known)) SyncFile(false);
        ResolveWaiting();
        // The settings: another process wrote them.
        const FileStamp settings = FileStamp::Glance(settingsPath_);
        std::lock_guard<std::mutex> hold(lock_);
        if (!settings.SameAtAGlance(settingsStamp_)) {
            settingsStamp_ = settings;
            TellBarsLocked(kSharedSettingsMessage, nullptr);
        }
        return WorkLeftLocked();
    } catch (...) {
        // Memory ran out: the next turn tries again.
        return true;
    }
}

bool SharedItems::SyncFile(bool writeWhenMissing) {
    std::lock_guard<std::mutex> saving(saveLock_);
    bool write = false;
    // A sync's own copy of the rows.
    SharedRows before;
    UINT64 revisionBefore = 0;
    BarFileState state;
    SharedRows adopted;
    bool adoptedKept = false;
    bool baseKnown = false;
    FileStamp adoptedStamp, known;
    std::vector<MergeRow> base;
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (!loaded_ || closed_) return false;
        // Decided here, after the sync before this one: a change another
        // sync wrote meanwhile is not written twice.
        write = dirty_;
        before.assign(rows_.begin(), rows_.end());
        revisionBefore = revision_;
        state = state_;
        baseKnown = baseKnown_;
        if (!baseKnown) {
            adoptedKept = adoptedKept_;
            if (adoptedKept) adopted = adopted_;
            adoptedStamp = adoptedStamp_;
        }
        base = fileBase_;
        known = fileStamp_;
    }
    const bool writable = BarFileWritable(state);
    // The merged rows live on as the file's base: their block is made before
    // this sync's passing copies, so it does not keep the heap's pages of
    // those committed once they are freed.
    std::vector<MergeRow> mergedRows;
    mergedRows.reserve(before.size());
    // Row i of mine is before[i]; its text is made again where it is needed.
    const std::vector<MergeRow> mine = TextRows(before, &closed_);
    // Until the file was looked at once, the rows the bar read from it stand
    // for it, as it looked before that read: the shared rows themselves
    // while no bar changed them.
    if (!baseKnown) {
        base = adoptedKept ? TextRows(adopted, &closed_) : mine;
        known = adoptedStamp;
        known.hash = 0;  // only a glance: the bytes are read below
    }
    // The last bar left meanwhile: it waits for this sync to end.
    if (closed_) return false;

    SessionFileLock files(NavitrelFolderPath(appData_), kSessionFileLockWaitMs);
    if (!files.Held()) return false;  // another process writes: the next turn tries again
    FileStamp now = FileStamp::Of(itemsPath_);
    if (writeWhenMissing && !now.present) write = true;
    std::vector<MergeRow> theirs = base;
    std::vector<StoredRow> theirsText;
    const bool unchanged = baseKnown ? now == known : now.SameAtAGlance(known) && now.present == known.present;
    if (!unchanged && now.present) {
        std::vector<StoredRow> read;
        if (ReadStoredRows(itemsPath_, read)) {
            theirsText = std::move(read);
            theirs.clear();
            for (const StoredRow& row : theirsText)
                theirs.push_back(MergeRow{0, StoredRowContent(row), row.separator});
            MatchKeys(base, theirs);
        } else if (!write) {
            // Something that is no items file: left alone until this
            // process has a change to write.
            std::lock_guard<std::mutex> hold(lock_);
            fileStamp_ = now;
            return false;
        } else if (writable) {
            // Written over by something that is no items file: set aside as
            // at a load, then the shared rows are written in its place.
            const BarFileState aside = SetAsideUnreadable(itemsPath_);
            if (aside != BarFileState::SetAside) {
                std::lock_guard<std::mutex> hold(lock_);
                state_ = aside;
                return false;
            }
            write = true;
        }
    }
    const std::vector<MergedRow> merged = MergeRows(base, mine, theirs);
    std::unordered_map<UINT64, size_t> mineAt, theirsAt;
    for (size_t i = 0; i < mine.size(); ++i) mineAt.emplace(mine[i].key, i);
    for (size_t i = 0; i < theirs.size(); ++i) theirsAt.emplace(theirs[i].key, i);
    // The file's text is not kept between turns: while the file is as this
    // process last saw it, a row of it in the merge is one of mine with the
    // same content, whose text is the same; failing that it is read again.
    if (theirsText.size() != theirs.size() && !TheirsInMine(merged, mine, mineAt, theirs, theirsAt)) {
        std::vector<StoredRow> read;
        if (!ReadStoredRows(itemsPath_, read) || read.size() != theirs.size()) return false;
        theirsText = std::move(read);
    }
    mergedRows.reserve(merged.size());
    for (const MergedRow& row : merged)
        mergedRows.push_back(row.side == MergeSide::Mine ? mine[mineAt.at(row.key)] : theirs[theirsAt.at(row.key)]);
    // Written when asked, or when the file lacks something of this process's.
    const bool needWrite = write || (now.present && !SameRows(mergedRows, theirs));
    const bool tookTheirs = !SameRows(mergedRows, mine);
    // The merged text only when it is written or taken in.
    std::vector<StoredRow> mergedText;
    if ((needWrite && writable) || tookTheirs) {
        mergedText.reserve(merged.size());
        for (const MergedRow& row : merged) {
            const bool fromMine = row.side == MergeSide::Mine || theirsText.size() != theirs.size();
            mergedText.push_back(fromMine ? StoredOf(before[mineAt.at(row.key)]) : theirsText[theirsAt.at(row.key)]);
        }
    }
    bool written = false;
    if (closed_) return false;
    if (needWrite && writable) {
        EnsureNavitrelFolder(appData_);
        written = WriteStoredRows(itemsPath_, mergedText);
        if (written) now = FileStamp::Of(itemsPath_);
    }
    {
        std::lock_guard<std::mutex> hold(lock_);
        fileBase_ = std::move(mergedRows);  // no copy made among the rows that live on
        fileStamp_ = now;
        baseKnown_ = true;
        SharedRows().swap(adopted_);
        adoptedKept_ = false;
        if (written || !needWrite) dirty_ = revision_ != revisionBefore;
    }
    if (tookTheirs) TakeFileRows(before, revisionBefore, merged, mergedText, mine);
    return written;
}

// What the file brought goes into the shared rows: rows this process had
// keep their targets and icons; rows new or changed in the file wait for
// their stored paths to be resolved. A bar that published meanwhile keeps
// its change (merged once more).
void SharedItems::TakeFileRows(const SharedRows& before, UINT64 revisionBefore,
                               const std::vector<MergedRow>& merged, const std::vector<StoredRow>& mergedText,
                               const std::vector<MergeRow>& beforeText) {
    std::unordered_map<UINT64, size_t> beforeAt;
    for (size_t i = 0; i < before.size(); ++i)
        if (!before[i].separator) beforeAt.emplace(before[i].key, i);
    std::unordered_map<UINT64, UINT64> beforeContent;
    for (const MergeRow& row : beforeText) beforeContent.emplace(row.key, row.content);
    SharedRows taken;
    taken.reserve(merged.size());
    for (size_t i = 0; i < merged.size(); ++i) {
        const StoredRow& text = mergedText[i];
        auto had = beforeAt.find(merged[i].key);
        auto content = beforeContent.find(merged[i].key);
        if (!text.separator && had != beforeAt.end() && content != beforeContent.end() &&
            content->second == StoredRowContent(text)) {
            taken.push_back(before[had->second]);
        } else {
            taken.push_back(RowFromStored(text.separator ? 0 : merged[i].key, text));
        }
    }
    std::lock_guard<std::mutex> hold(lock_);
    if (revision_ == revisionBefore) {
        SettleRowsLocked(std::move(taken), nullptr);
        return;
    }
    // Bars changed the rows while the file was merged: their change on top.
    const std::vector<MergeRow> baseRows = KeyedRows(before);
    const std::vector<MergeRow> theirsRows = KeyedRows(taken);
    const std::vector<MergeRow> mineRows = RowsLocked();
    const std::vector<MergedRow> again = MergeRows(baseRows, mineRows, theirsRows);
    std::unordered_map<UINT64, size_t> mineAt, theirsAt;
    for (size_t i = 0; i < mineRows.size(); ++i) mineAt.emplace(mineRows[i].key, i);
    for (size_t i = 0; i < theirsRows.size(); ++i) theirsAt.emplace(theirsRows[i].key, i);
    SharedRows rows;
    for (const MergedRow& row : again)
        rows.push_back(row.side == MergeSide::Mine ? rows_[mineAt.at(row.key)] : taken[theirsAt.at(row.key)]);
    dirty_ = true;
    SettleRowsLocked(std::move(rows), nullptr);
}

// The stored paths of rows the file brought are resolved here, off every
// bar's thread; a path that does not resolve leaves its row unavailable.
void SharedItems::ResolveWaiting() {
    std::vector<std::pair<UINT64, SharedText>> waiting;
    {
        std::lock_guard<std::mutex> hold(lock_);
        for (const SharedRow& row : rows_)
            if (row.waiting) waiting.emplace_back(row.key, row.unresolvedPath);
    }
    if (waiting.empty()) return;
    std::vector<std::pair<UINT64, SharedPidl>> found;
    for (const auto& row : waiting) found.emplace_back(row.first, SharedPidl::Parse(row.second.c_str()));
    std::lock_guard<std::mutex> hold(lock_);
    std::unordered_map<UINT64, size_t> at;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (!rows_[i].separator) at.emplace(rows_[i].key, i);
    bool changed = false;
    for (auto& resolved : found) {
        auto where = at.find(resolved.first);
        if (where == at.end()) continue;  // removed meanwhile
        SharedRow& row = rows_[where->second];
        if (!row.waiting) continue;
        row.waiting = false;
        if (!resolved.second.Empty()) {
            row.target = std::move(resolved.second);
            row.unresolvedPath.clear();
            row.content = ItemContent(row.name, row.target.Get(), row.unresolvedPath, row.imagePath);
        }
        changed = true;
    }
    if (changed) {
        ++revision_;
        TellBarsLocked(kSharedRowsMessage, nullptr);
    }
}
