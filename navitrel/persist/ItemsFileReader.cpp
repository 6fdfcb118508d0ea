#include "persist/ItemsFileReader.h"

#include <shlwapi.h>
#include <algorithm>
#include <cwctype>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

#include "model/ShortcutItem.h"
#include "model/SiblingPaths.h"
#include "persist/AtomicFileSave.h"
#include "persist/BarFilePaths.h"
#include "persist/ItemImage.h"
#include "persist/XmlReader.h"
#include "support/GdiplusSession.h"
#include "support/Handles.h"
#include "support/MessageWait.h"
#include "support/ResolvingLoads.h"
#include "support/Stopwatch.h"
#include "support/TextArena.h"
#include "support/WorkerStepHook.h"
#include "support/WorkerThread.h"

namespace {

// A file this short is read and resolved before Start returns (its rows come
// whole); a longer one streams in.
constexpr LONGLONG kShortFileBytes = 16 * 1024;
constexpr DWORD kShortFileWaitMilliseconds = 5000;
// The worker posts when this many targets wait, or the first has waited this long.
constexpr size_t kPostBatch = 64;
// Rows the bar showed waiting for their targets, kept for the worker at most.
constexpr size_t kMostWanted = 256;
constexpr DWORD kPostMilliseconds = 30;
// A save waits for the file to be read whole as long as the reading goes on;
// a reader that has not moved on for this long (a share that stopped
// answering) is given up on, and the file counts as not read.
constexpr DWORD kReadStallMilliseconds = 3000;
// Times a worker thread is asked for before the load makes do without one.
constexpr int kThreadAttempts = 2;
constexpr DWORD kThreadRetryMilliseconds = 50;

// Said when the file is loaded without a worker (owner: the bar window, no caption).
constexpr wchar_t kNoWorkerText[] =
    L"The shortcuts could not be loaded in the background. Shortcuts to network places keep "
    L"their saved paths and are not looked up until the bar is opened again.";

enum Outcome : char { kWaiting = 0, kFound = 1, kNotFound = 2 };

// One Item of the file as read: a separator, or a shortcut with its stored
// path. Its texts are kept in the reader's arena (null-terminated) until the
// load ends.
struct StoredRow {
    bool separator = false;
    bool network = false;  // resolved after every other row
    bool hasName = false;
    bool hasBitmap = false;
    UINT64 identity = 0;
    std::wstring_view name;
    std::wstring_view path;
    std::wstring_view bitmap;
};

bool StartsWithNoCase(std::wstring_view text, const wchar_t* prefix) noexcept {
    const size_t length = std::wcslen(prefix);
    return text.size() >= length && ::StrCmpNIW(text.data(), prefix, int(length)) == 0;
}

// Which drive letters name a share, each asked of the system once: the
// question takes a round trip to the system (about a millisecond under Wine),
// and a long file names the same few drives on every row.
class DriveKinds {
public:
    bool Remote(wchar_t letter) noexcept {
        const int slot = int(std::towupper(letter) - L'A');
        if (slot < 0 || slot >= kDrives) return false;
        if (kind_[slot] == kUnknown) {
            const wchar_t root[] = {wchar_t(L'A' + slot), L':', L'\\', L'\0'};
            kind_[slot] = ::GetDriveTypeW(root) == DRIVE_REMOTE ? kRemote : kLocal;
        }
        return kind_[slot] == kRemote;
    }

private:
    static constexpr int kDrives = 26;
    enum Kind : char { kUnknown = 0, kLocal, kRemote };
    Kind kind_[kDrives] = {};
};

// A UNC name or a drive mapped to a share: its answer may take the network's time.
bool IsNetworkPath(std::wstring_view path, DriveKinds& drives) noexcept {
    if (path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\') {
        if (StartsWithNoCase(path, L"\\\\?\\UNC\\")) return true;
        return !(path.size() >= 4 && (path[2] == L'?' || path[2] == L'.') && path[3] == L'\\');
    }
    if (path.size() >= 2 && std::iswalpha(path[0]) && path[1] == L':') return drives.Remote(path[0]);
    return false;
}

// The values of one Item as read, reused from Item to Item.
struct ItemTexts {
    std::wstring type;
    std::wstring name;
    std::wstring path;
    std::wstring bitmap;
};

// The Item under the reader's cursor into row, its texts kept in texts;
// false for a shortcut without a Path (left out).
bool ReadStoredRow(XmlReader& reader, DriveKinds& drives, ItemTexts& read, TextArena& texts, StoredRow& row) {
    if (FAILED(reader.ReadValue(read.type, L"Type"))) read.type.clear();
    if (read.type == L"Separator") {
        row.separator = true;
        return true;
    }
    if (FAILED(reader.ReadValue(read.path, L"Path"))) return false;
    row.hasName = SUCCEEDED(reader.ReadValue(read.name, L"Name"));
    row.hasBitmap = SUCCEEDED(reader.ReadValue(read.bitmap, L"Bitmap"));
    row.path = texts.Add(read.path);
    if (row.hasName) row.name = texts.Add(read.name);
    if (row.hasBitmap) row.bitmap = texts.Add(read.bitmap);
    // A picture on a share may take the network's time as much as a target there.
    row.network = IsNetworkPath(row.path, drives) || (row.hasBitmap && IsNetworkPath(row.bitmap, drives));
    row.identity = BarItem::NewItemIdentity();
    return true;
}

}  // namespace

// What the bar thread and the worker share. The worker fills rows in file
// order and then moves published on; the bar thread reads only the rows below
// published, which never change again. The rest is guarded by the lock.
struct ItemsFileReader::Shared : WorkerThread {
    explicit Shared(HWND window) noexcept : WorkerThread(window, kItemsLoadMessage) {}
    using WorkerThread::lock;
    using WorkerThread::NotifyLocked;

    std::wstring path;
    bool readDone = false;
    bool resolveDone = false;
    bool localOnly = false;  // no worker: nothing that may touch the network is read
    unsigned progress = 0;   // steps of the read so far (a reader that moves on is waited for)
    BarFileState state = BarFileState::Read;
    PageVector<StoredRow> rows;  // sized once: the bar reads rows below published
    size_t count = 0;      // rows the file has at most (known once it is parsed)
    size_t published = 0;
    std::vector<Resolution> resolved;
    // Rows the bar shows and that still wait for their targets, by identity:
    // they are resolved before the others.
    std::vector<UINT64> wanted;
    UniqueKernelHandle readEvent;   // set once the file is read
    UniqueKernelHandle localEvent;  // set once every local path is resolved

    // Worker only (the texts of rows below published are read by the bar too):
    TextArena texts;                             // the rows' texts
    size_t filled = 0;                           // rows read, published or not
    PageVector<char> asked;                      // per row: its target was looked up
    // The shortcut rows by identity: identities rise in file order.
    PageVector<UINT64> identities;
    PageVector<size_t> rowOfIdentity;
    std::vector<UINT64> onScreen;                // the bar's latest wanted rows, in paint order
    size_t nextOnScreen = 0;
    std::optional<GdiplusSession> gdiplus;       // started for the first picture
    SiblingPaths siblingPaths;                   // the folder of the last stored path, bound
    Stopwatch firstWaiting;
    size_t waiting = 0;                          // resolutions not posted yet

    bool MovedOn() {
        std::lock_guard<std::mutex> hold(lock);
        ++progress;
        return !CancelledLocked();
    }
    unsigned Progress() {
        std::lock_guard<std::mutex> hold(lock);
        return progress;
    }

    // The rows read so far reach the bar.
    void Publish() {
        {
            std::lock_guard<std::mutex> hold(lock);
            if (published == filled) return;
            published = filled;
        }
        Notify();
    }

    void Read() {
        BarFileState result = BarFileState::Read;
        DriveKinds drives;
        try {
            if ((localOnly && IsNetworkPath(path, drives)) || !WorkerStepAllowed(WorkerStep::ReadItemsFile, path.c_str())) {
                // Not opened (a share, and no worker to wait for it): left as it is.
                result = BarFileState::KeptAway;
            } else if (!BarFileOpens(path, kBarFileOpenWaitMs)) {
                // A file held by another program is waited for briefly, then left alone.
                result = BarFileState::Unopened;
            } else {
                XmlReader reader(path.c_str());
                MovedOn();
                if (!reader.Loaded() || FAILED(reader.Enter(L"Items")) || FAILED(reader.SelectItems())) {
                    result = SetAsideUnreadable(path);
                } else {
                    const size_t items = size_t(reader.ItemCount());
                    rows.resize(items);
                    asked.resize(items, 0);
                    identities.reserve(items);
                    rowOfIdentity.reserve(items);
                    {
                        std::lock_guard<std::mutex> hold(lock);
                        count = items;
                    }
                    ItemTexts read;
                    Stopwatch lastPublished;
                    for (long index = 0; size_t(index) < items && reader.SelectItem(index) && MovedOn(); ++index) {
                        StoredRow& row = rows[filled];
                        if (!ReadStoredRow(reader, drives, read, texts, row)) {
                            row = StoredRow();
                            continue;
                        }
                        if (!row.separator) {
                            identities.push_back(row.identity);
                            rowOfIdentity.push_back(filled);
                        }
                        ++filled;
                        // Rows come as they are read; the rows the bar shows get
                        // their targets before the rest of the file is read.
                        if (filled - published >= kPostBatch || lastPublished.Milliseconds() >= kPostMilliseconds) {
                            Publish();
                            ResolveOnScreen();
                            lastPublished.Restart();
                        }
                    }
                }
            }
        } catch (const std::exception&) {
            // No XML DOM, or memory ran out: the rows read so far come, and
            // the file, perhaps not read whole, is never written.
            result = BarFileState::KeptAway;
        }
        {
            std::lock_guard<std::mutex> hold(lock);
            published = filled;
            state = result;
            readDone = true;
        }
        ::SetEvent(readEvent.Get());
        Notify();
    }

    // Looks up row index's target (and picture); false when the bar let go.
    bool ResolveRow(size_t index) {
        const StoredRow& row = rows[index];
        asked[index] = 1;
        Resolution resolution;
        resolution.index = index;
        const bool ask = WorkerStepAllowed(WorkerStep::ResolveTarget, row.path.data());
        if (Cancelled()) return false;  // the bar let go while the shell was asked
        if (ask) resolution.target = siblingPaths.Parse(row.path.data());
        resolution.found = !resolution.target.Empty();
        if (row.hasBitmap) {
            // Pictures are read with GDI+, started for this thread's use: the
            // bar's own session may end (the bar closes) while this one runs.
            if (!gdiplus) gdiplus.emplace();
            resolution.picture = LoadItemImage(row.bitmap.data());
        }
        try {
            std::lock_guard<std::mutex> hold(lock);
            resolved.push_back(std::move(resolution));
        } catch (...) {
            return false;  // memory ran out: the rows left keep their stored paths
        }
        if (waiting++ == 0) firstWaiting.Restart();
        if (waiting >= kPostBatch || firstWaiting.Milliseconds() >= kPostMilliseconds) {
            Notify();
            waiting = 0;
        }
        return true;
    }

    // The next row the bar shows that waits for its target (on this machine:
    // a share keeps its place after every other row); none when no such row.
    bool NextOnScreen(size_t& index) {
        {
            std::lock_guard<std::mutex> hold(lock);
            if (!wanted.empty()) {
                // The latest paints tell what is on the screen now.
                onScreen.swap(wanted);
                nextOnScreen = 0;
            }
            wanted.clear();
        }
        while (nextOnScreen < onScreen.size()) {
            const UINT64 identity = onScreen[nextOnScreen++];
            const auto found = std::lower_bound(identities.begin(), identities.end(), identity);
            if (found == identities.end() || *found != identity) continue;
            const size_t row = rowOfIdentity[size_t(found - identities.begin())];
            if (asked[row] || rows[row].network) continue;
            index = row;
            return true;
        }
        return false;
    }

    // Every row the bar shows gets its target now; false when the bar let go.
    bool ResolveOnScreen() {
        size_t index = 0;
        while (NextOnScreen(index))
            if (!ResolveRow(index)) return false;
        return !Cancelled();
    }

    // Local paths first, then network ones; before each, the rows the bar shows.
    // Icons of rows out of sight wait while local paths are resolved (not for
    // network ones, which may take long).
    void Resolve(ScopedResolvingLoad& resolving) {
        bool anyNetwork = false;
        for (size_t index = 0; index < filled; ++index) anyNetwork = anyNetwork || rows[index].network;
        for (int pass = 0; pass < (localOnly ? 1 : 2); ++pass) {
            const bool network = pass == 1;
            for (size_t index = 0; index < filled; ++index) {
                if (!ResolveOnScreen()) return;
                const StoredRow& row = rows[index];
                if (row.separator || row.network != network || asked[index]) continue;
                if (!ResolveRow(index)) return;
            }
            resolving.End();
            // Without network rows the load is whole only when Finish has said so.
            if (!network && anyNetwork) ::SetEvent(localEvent.Get());
            Notify();
            waiting = 0;
        }
    }

    void Finish() noexcept {
        {
            std::lock_guard<std::mutex> hold(lock);
            resolveDone = true;
        }
        ::SetEvent(readEvent.Get());
        ::SetEvent(localEvent.Get());
        Notify();
    }

    void Work() {
        // GDI+ ends on this thread, whatever happens, and the folder bound
        // for the paths is let go here, in the apartment that made it.
        struct EndOfThread {
            std::optional<GdiplusSession>& session;
            SiblingPaths& paths;
            ~EndOfThread() {
                session.reset();
                paths.Forget();
            }
        } endOfThread{gdiplus, siblingPaths};
        ScopedResolvingLoad resolving;
        Read();
        Resolve(resolving);
        resolving.End();
        Finish();
    }

    void Run() override { Work(); }
};

BarFileState ItemsFileReader::Start(HWND window) noexcept {
    Cancel();
    finalState_ = BarFileState::Read;
    shortFile_ = false;
    incomplete_ = false;
    try {
        const std::wstring appData = AppDataFolderPath(window);
        if (appData.empty() || !::PathFileExistsW(NavitrelFolderPath(appData).c_str()))
            return finalState_ = BarFileState::Absent;
        const std::wstring path = ItemsFilePath(appData);
        // What a save of this file killed half-way left beside it goes first.
        AtomicFileSave::RemoveLeftovers(path.c_str());
        if (!BarFileExists(path)) return finalState_ = BarFileState::Absent;
        WIN32_FILE_ATTRIBUTE_DATA attributes{};
        const bool isShort = ::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &attributes) &&
                             attributes.nFileSizeHigh == 0 && LONGLONG(attributes.nFileSizeLow) <= kShortFileBytes;

        auto shared = std::make_shared<Shared>(window);
        shared->path = path;
        shared->readEvent.Reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
        shared->localEvent.Reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (!shared->readEvent || !shared->localEvent) return finalState_ = BarFileState::KeptAway;
        shared_ = shared;
        shortFile_ = isShort;

        if (StartWorker(shared)) {
            if (isShort) WaitDelivering(shared->localEvent.Get(), kShortFileWaitMilliseconds, WaitDelivery::Sent);
        } else {
            // No thread to be had: what is on this machine is loaded here;
            // nothing waits for the network on the bar's thread.
            ::MessageBoxW(window, kNoWorkerText, L"", MB_OK);
            if (shared->Cancelled()) return BarFileState::KeptAway;  // the bar went during the box
            shared->localOnly = true;
            shared->Work();
        }
        return BarFileState::Read;
    } catch (const std::exception&) {
        Cancel();
        return finalState_ = BarFileState::KeptAway;  // memory ran out: the file is never written
    }
}

// The worker holds the module (and its lock) until its very end. A thread
// refused once is asked for again after a moment.
bool ItemsFileReader::StartWorker(const std::shared_ptr<Shared>& shared) noexcept {
    for (int attempt = 0; attempt < kThreadAttempts; ++attempt) {
        if (attempt) ::Sleep(kThreadRetryMilliseconds);
        if (WorkerThread::Start(shared)) return true;
    }
    return false;
}

bool ItemsFileReader::ReadDone() const noexcept {
    if (!shared_) return true;
    std::lock_guard<std::mutex> hold(shared_->lock);
    return shared_->readDone;
}

BarFileState ItemsFileReader::State() const noexcept {
    // Rows of the file left out (memory ran out) or a read given up on: what
    // the bar holds is not the file, so the file is never written over.
    if (incomplete_) return BarFileState::KeptAway;
    if (!shared_) return finalState_;
    std::lock_guard<std::mutex> hold(shared_->lock);
    return shared_->state;
}

void ItemsFileReader::Cancel() noexcept {
    if (shared_) shared_->Cancel();
    shared_.reset();
    appended_ = 0;
    // Their blocks go too, not only what they hold.
    PageVector<SharedPidl>().swap(targets_);
    PageVector<UniqueHBitmap>().swap(pictures_);
    PageVector<char>().swap(outcome_);
    pending_.clear();
}

// Targets resolved since the last call (of rows published by then): those of
// rows not handed over yet wait beside their record; the others go to pending_.
void ItemsFileReader::TakeResolutions(std::vector<Resolution>& taken) noexcept {
    for (Resolution& resolution : taken) {
        if (resolution.index >= appended_) {
            outcome_[resolution.index] = resolution.found ? kFound : kNotFound;
            targets_[resolution.index] = std::move(resolution.target);
            pictures_[resolution.index] = std::move(resolution.picture);
        } else {
            try {
                pending_.push_back(std::move(resolution));
            } catch (...) {
                // Memory ran out: that row keeps its stored path.
            }
        }
    }
}

namespace {

// The entry of a stored shortcut as far as its target (and picture) is known.
std::unique_ptr<BarItem> NewStoredItem(const StoredRow& row, char outcome, const SharedPidl& target,
                                       UniqueHBitmap& picture) {
    const std::wstring name(row.name);
    const std::wstring* stored = row.hasName ? &name : nullptr;
    std::unique_ptr<BarItem> item;
    if (outcome == kFound) {
        item = NewShortcutItem(target, IconTiming::Later, stored);
    } else if (outcome == kNotFound) {
        item = NewUnavailableItem(row.path, stored);
    } else {
        item = NewWaitingItem(row.path, stored);
    }
    if (!item) return nullptr;
    item->identity = row.identity;
    if (row.hasBitmap) {
        item->imagePath = ImagePathText(row.bitmap);
        item->imageBitmap = std::move(picture);  // none yet while the row waits
    }
    return item;
}

}  // namespace

bool ItemsFileReader::HandOverRows(size_t published, DWORD budgetMs, const Receiver& to) noexcept {
    const Stopwatch from;
    while (appended_ < published) {
        if (budgetMs && from.Milliseconds() >= double(budgetMs)) return true;
        const size_t index = appended_++;
        const StoredRow& row = shared_->rows[index];
        if (row.separator) {
            to.putRow(nullptr);
            continue;
        }
        try {
            std::unique_ptr<BarItem> item = NewStoredItem(row, outcome_[index], targets_[index], pictures_[index]);
            targets_[index].Reset();
            pictures_[index].Reset();
            BarItem* placed = item.get();
            const bool found = outcome_[index] == kFound;
            if (!placed || !to.putRow(std::move(item))) continue;
            if (found && to.targetArrived) to.targetArrived(*placed);
        } catch (const std::exception&) {
            // Memory ran out or the picture could not be read: the row is left out.
            incomplete_ = true;
        }
    }
    return false;
}

bool ItemsFileReader::ApplyResolutions(DWORD budgetMs, const Receiver& to) noexcept {
    if (pending_.empty()) return false;
    const Stopwatch from;
    size_t done = 0;
    for (; done < pending_.size(); ++done) {
        if (budgetMs && done && from.Milliseconds() >= double(budgetMs)) break;
        Resolution& resolution = pending_[done];
        const StoredRow& row = shared_->rows[resolution.index];
        BarItem* item = to.find ? to.find(row.identity) : nullptr;  // a row, the entry being dragged, or none
        if (!item || !item->targetPending) continue;  // removed meanwhile
        // The picture read for the row, unless another was chosen meanwhile.
        if (row.hasBitmap && !item->imageBitmap && item->imagePath == row.bitmap)
            item->imageBitmap = std::move(resolution.picture);
        if (!item->target.Empty()) {
            item->targetPending = false;  // given another target meanwhile (item dialog): that one stays
        } else if (resolution.found) {
            GiveStoredTarget(*item, resolution.target, row.hasName);
            if (to.targetArrived) to.targetArrived(*item);
        } else {
            MarkItemUnavailable(*item);
        }
        if (to.entryChanged) to.entryChanged(*item);
    }
    pending_.erase(pending_.begin(), pending_.begin() + done);
    return !pending_.empty();
}

size_t ItemsFileReader::RowsWaiting() const noexcept {
    if (!shared_) return 0;
    std::lock_guard<std::mutex> hold(shared_->lock);
    return shared_->published > appended_ ? shared_->published - appended_ : 0;
}

void ItemsFileReader::WakeAgain() noexcept {
    if (!shared_) return;
    shared_->Answered();
    shared_->Notify();
}

void ItemsFileReader::Want(UINT64 identity) noexcept {
    if (!shared_) return;
    try {
        std::lock_guard<std::mutex> hold(shared_->lock);
        std::vector<UINT64>& wanted = shared_->wanted;
        // Rows painted long ago are off the screen by now.
        if (wanted.size() >= kMostWanted) wanted.erase(wanted.begin(), wanted.begin() + kMostWanted / 2);
        wanted.push_back(identity);
    } catch (...) {
        // Memory ran out: the row waits its turn.
    }
}

bool ItemsFileReader::Deliver(DWORD budgetMs, const Receiver& to) noexcept {
    if (!shared_) return false;
    shared_->Answered();
    // A row is published before its target is looked up: every target taken
    // here is of a row below published.
    size_t published = 0;
    size_t count = 0;
    std::vector<Resolution> taken;
    {
        std::lock_guard<std::mutex> hold(shared_->lock);
        published = shared_->published;
        count = shared_->count;
        taken.swap(shared_->resolved);
    }
    try {
        if (outcome_.size() < published) {
            // Made once for the whole file: growing them row batch by row
            // batch would leave their old blocks among the rows' records.
            if (outcome_.capacity() < count) {
                outcome_.reserve(count);
                targets_.reserve(count);
                pictures_.reserve(count);
            }
            outcome_.resize(published, kWaiting);
            targets_.resize(published);
            pictures_.resize(published);
        }
    } catch (...) {
        // Memory ran out: the rows not handed over are left out.
        Cancel();
        incomplete_ = true;
        return false;
    }
    TakeResolutions(taken);
    // One budget for both: targets of rows already in first (rows on the
    // screen wait for them), then new rows with what is left.
    const Stopwatch slice;
    bool more = ApplyResolutions(budgetMs, to);
    DWORD left = 0;
    if (budgetMs) {
        const double spent = slice.Milliseconds();
        left = spent >= double(budgetMs) ? 1 : budgetMs - DWORD(spent);
    }
    more = HandOverRows(published, left, to) || more;
    bool resolveDone = false;
    {
        std::lock_guard<std::mutex> hold(shared_->lock);
        resolveDone = shared_->resolveDone && shared_->resolved.empty() && appended_ == shared_->published;
        if (more) shared_->NotifyLocked();  // the rest comes with the next wake-up
    }
    if (!more && resolveDone) {
        // Everything arrived: nothing of the load is kept.
        const BarFileState state = State();
        Cancel();
        finalState_ = state;
        return false;
    }
    return true;
}

bool ItemsFileReader::WaitUntilRead() noexcept {
    if (!shared_ || incomplete_) return false;
    // Waited for as long as the reader moves on.
    for (unsigned seen = shared_->Progress() - 1; seen != shared_->Progress();) {
        seen = shared_->Progress();
        if (WaitDelivering(shared_->readEvent.Get(), kReadStallMilliseconds, WaitDelivery::Sent)) break;
    }
    if (!ReadDone()) {
        // The reader stopped moving on (a share that does not answer): the
        // bar goes on as with a file it could not read. Its rows may still
        // come; the file is never written over.
        incomplete_ = true;
        return false;
    }
    return true;
}
