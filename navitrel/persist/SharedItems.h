// The rows every bar of the process shows, kept once for all of them.
//
// Explorer runs each folder window on a thread of its own, and the dock runs
// beside it: every bar that keeps its files in one folder shares one
// SharedItems. A bar's list box stays its own (its rows are put in and taken
// out by its own thread, through its ItemList); what is shared is the list
// behind them, under a lock:
//  - The first bar that reads the items file hands its rows over (Adopt);
//    later bars take them from here (Take) instead of reading the file.
//  - A bar whose rows changed publishes them (Publish): they are merged into
//    the shared rows by key (see model/RowMerge.h), so no bar's change undoes
//    another's, and every other bar is told with kSharedRowsMessage, a bare
//    wake-up; it takes the new rows on its own thread when it is free.
//  - A worker thread of the files (FilesWatcher) writes the items file soon
//    after each change and watches the folder: when another process wrote
//    the file, its content is merged into the shared rows. It runs only
//    while there is work; meanwhile the bars' timers Poll, which glances at
//    the two files and starts it again when one changed. Every write goes
//    under the session's lock of the folder (SessionFileLock) and first
//    merges whatever the file holds that this process has not seen.
// The settings file is shared through the file itself: after a bar wrote it,
// or another process did, every bar is told with kSharedSettingsMessage and
// reads it again.
#pragma once

#include <windows.h>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/BarItem.h"
#include "model/RowMerge.h"
#include "model/SharedPidl.h"
#include "persist/FileStamp.h"
#include "persist/ItemsFile.h"
#include "persist/UnreadableFile.h"
#include "support/PageAllocator.h"

// Posted to a bar window: the shared rows changed.
constexpr UINT kSharedRowsMessage = WM_APP + 0x55;
// Posted to a bar window: the settings file changed.
constexpr UINT kSharedSettingsMessage = WM_APP + 0x56;

// One shared row. Its target is never changed once it is here: the rows bars
// make of it share that list.
struct SharedRow {
    UINT64 key = 0;
    UINT64 content = 0;  // ItemContent of the entry it makes
    std::wstring name;
    SharedPidl target;                        // empty: not resolved
    SharedText unresolvedPath;                // the stored path while there is no target
    SharedText imagePath{kNoImagePathText};
    SharedIcon icon;  // the shell icon at iconSize, once some bar had it
    int iconSize = 0;
    bool separator = false;
    bool waiting = false;  // the stored path is being resolved

    MergeRow AsMergeRow() const noexcept { return MergeRow{key, content, separator}; }
};

// Rows in a block of pages of their own: a long file's rows, made while a
// load's passing data is about, leave no hole in the heap when they go.
using SharedRows = PageVector<SharedRow>;

class FilesWatcher;

class SharedItems : public std::enable_shared_from_this<SharedItems> {
public:
    // The shared rows of the files in appData's folder, for the bar window
    // bar (made for the first such bar). Null when memory is short.
    static std::shared_ptr<SharedItems> Join(const std::wstring& appData, HWND bar) noexcept;
    // The bar goes; the last one ends the watcher (without waiting for it).
    void Leave(HWND bar) noexcept;

    // Some bar handed its rows over: they can be taken.
    bool Loaded() noexcept;
    // How the items file was read by the bar that handed its rows over.
    BarFileState ItemsState() noexcept;

    // A bar read the items file (stamp: what the file looked like before the
    // read) and hands its rows over. With replace (the bar read the file again
    // on request) they replace the shared rows; otherwise they are taken only
    // when no bar handed rows over before (false then: take the shared ones).
    bool Adopt(SharedRows rows, BarFileState state, const FileStamp& stamp, bool replace,
               HWND from) noexcept;

    // The shared rows as keys and contents, and the data of the rows a bar
    // needs (the rows it lacks or holds otherwise).
    struct View {
        UINT64 revision = 0;
        std::vector<MergeRow> rows;
        // Sorted by key (in pages of their own: a long bar's copy leaves no
        // hole among the records the bar makes from it).
        SharedRows data;
        // The data of the row with key; null when the bar did not need it.
        const SharedRow* Data(UINT64 key) const noexcept;
    };
    // needs is called under the lock, on the caller's thread.
    View Take(const std::function<bool(const MergeRow&)>& needs) noexcept;
    // The bar's rows (mine) changed since it took base: merged into the
    // shared ones (rowOf gives one of mine, under the lock); every other bar
    // is told; the file follows soon.
    void Publish(HWND from, const std::vector<MergeRow>& base, const std::vector<MergeRow>& mine,
                 const std::function<SharedRow(const MergeRow&)>& rowOf) noexcept;
    // The revision of the shared rows (it grows with every change).
    UINT64 Revision() noexcept;

    // Writes the items file now, on this thread, while a change of the rows
    // is not written yet (a bar publishes its change first) or when no file
    // is there; never a file that could not be read. With changed (a bar
    // changed something) the file is merged even when nothing waits to be
    // written. Whether it was written.
    bool SaveNow(bool changed) noexcept;
    // A bar got its icon for a row: other bars of that size take it too.
    void NoteIcon(UINT64 key, int size, const SharedIcon& icon) noexcept;
    // A bar wrote the settings file: every other bar reads it again.
    void SettingsWritten(HWND from) noexcept;

    // The watcher's turn (its thread): writes what changed, takes what
    // another process wrote, resolves the stored paths of rows it brought.
    // Whether work is left (a change not written, a path not resolved).
    bool Tick() noexcept;
    // The watcher found nothing to do for a while: true (it is let go of and
    // ends) unless work came meanwhile.
    bool WatcherEnds(const FilesWatcher* watcher) noexcept;
    // A bar's timer (its thread), every kPollEveryMs: while no watcher runs,
    // glances at the two files and starts one when another process wrote
    // either.
    void Poll() noexcept;
    static constexpr UINT kPollEveryMs = 500;

    explicit SharedItems(const std::wstring& appData);
    ~SharedItems();

private:
    // Merges the file with the shared rows and writes the result while a
    // change of the rows is not written yet, when the merge brought anything
    // of this process's that the file lacks, or, with writeWhenMissing, when
    // no file is there. Whether the file was written.
    bool SyncFile(bool writeWhenMissing);
    void TakeFileRows(const SharedRows& before, UINT64 revisionBefore,
                      const std::vector<MergedRow>& merged, const std::vector<StoredRow>& mergedText,
                      const std::vector<MergeRow>& baseText);
    void ResolveWaiting();
    void TellBarsLocked(UINT message, HWND except) noexcept;
    // Wakes the watcher, or starts one when none runs (and a bar is there).
    void WakeWatcherLocked() noexcept;
    bool WorkLeftLocked() const noexcept;
    std::vector<MergeRow> RowsLocked() const;
    void SettleRowsLocked(SharedRows rows, HWND except);
    // The shared rows are about to change: while the file was not looked at
    // yet, the rows handed over are kept aside as what stands for it.
    void KeepAdoptedLocked() noexcept;

    const std::wstring appData_;
    const std::wstring itemsPath_;
    const std::wstring settingsPath_;

    std::mutex lock_;
    std::vector<HWND> bars_;
    SharedRows rows_;
    // (shortcut key, index in rows_), sorted by key.
    PageVector<std::pair<UINT64, size_t>> rowAt_;
    UINT64 revision_ = 0;
    bool loaded_ = false;
    // The last bar left: nothing touches the files any more, and a sync under
    // way stops between rows (read without the lock).
    std::atomic<bool> closed_{false};
    BarFileState state_ = BarFileState::Absent;
    bool dirty_ = false;  // a change of the rows is not written yet
    // The file as this process last read or wrote it: its rows with their
    // keys (content of the stored text; the text itself is not kept) and its
    // stamp. Until known, the rows handed over stand for it (baseKnown_
    // false): they are the shared rows themselves until a bar changes those
    // first, and are then kept aside (adoptedKept_, adopted_) until the
    // file was looked at.
    bool baseKnown_ = false;
    bool adoptedKept_ = false;
    SharedRows adopted_;
    FileStamp adoptedStamp_;
    std::vector<MergeRow> fileBase_;
    FileStamp fileStamp_;
    FileStamp settingsStamp_;
    std::shared_ptr<FilesWatcher> watcher_;  // null while no watcher runs
    ULONGLONG lastPoll_ = 0;

    // One merge-and-write at a time (the watcher's or a bar's SaveNow).
    std::mutex saveLock_;
};
