// Loads the items file of a bar without holding up the bar's thread.
//
// A worker thread (a WorkerThread: COM initialised as a single-threaded
// apartment) reads the file into plain records, then resolves each stored
// path to its shell item: paths on this machine first, network paths (UNC
// names, drives mapped to a share) last, so a share that does not answer
// delays none of the others. The worker posts kItemsLoadMessage, a bare
// wake-up that carries nothing, to the bar window whenever it has something
// new; the bar thread then calls Deliver, which appends the rows read so far
// (a few at a time, so the thread keeps answering) and gives the targets
// resolved since to their rows.
//
// A row whose target is still being resolved shows its stored name, keeps its
// stored path (saved back as it was read) and waits for its icon; its target
// reaches it by the item's identity, wherever the row is by then. A row
// removed meanwhile simply gets nothing. Custom pictures are read by the
// worker too, with the row's target, and reach their rows the same way.
//
// The worker owns what it shares with the bar together with the bar (counted
// owners): Cancel lets it go without waiting (a share that does not answer
// cannot hold up a closing bar); it stops at its next row and ends on its
// own. Until its very end it holds the module, locked (DllCanUnloadNow says
// S_FALSE) and referenced (see support/WorkerThread.h).
//
// When no worker thread can be had (asked for twice), the bar says so in a
// box and the load is done on the bar's thread without anything that may
// touch the network: rows stored with a network path keep that path unlooked
// at (saved back as read), and a file that is itself on a share is not read.
#pragma once

#include <windows.h>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/BarItem.h"
#include "model/BarSettings.h"
#include "model/ShellPidl.h"
#include "persist/UnreadableFile.h"

// Posted to the bar window when the loader has rows or targets for it.
constexpr UINT kItemsLoadMessage = WM_APP + 0x52;
// Sent to a bar window before its rows are saved: a bar still loading
// appends every row of its file first (see ItemsFileLoader::FinishRead).
constexpr UINT kFinishItemsLoadMessage = WM_APP + 0x53;

class ItemsFileLoader {
public:
    // The entry that carries identity while it is out of the list (being
    // dragged), or null. Rows in the list are found by the loader itself.
    using FindItem = std::function<BarItem*(UINT64 identity)>;
    // A row's target arrived (or came with the row): its icon may be asked for.
    using TargetArrived = std::function<void(BarItem& item)>;

    ItemsFileLoader() noexcept = default;
    ItemsFileLoader(const ItemsFileLoader&) = delete;
    ItemsFileLoader& operator=(const ItemsFileLoader&) = delete;
    ~ItemsFileLoader() { Cancel(); }

    // Starts loading the items file of the bar window. A short file is read
    // and its local targets resolved before this returns (waiting at most a
    // few seconds), so its rows come whole with the first Deliver; a long one
    // goes on in the background. Absent when there is no file or no folder
    // for it (nothing is started), Read otherwise (final once ReadDone).
    BarFileState Start(HWND window) noexcept;

    // Appends the rows read and not yet appended, then gives the targets
    // resolved since to their rows, stopping after about budgetMs (0: no
    // limit). True while more is to come (read, resolved or appended).
    bool Deliver(HWND list, const BarSettings& settings, DWORD budgetMs, const FindItem& find,
                 const TargetArrived& arrived) noexcept;

    // Waits until the whole file is read and appends every row left (targets
    // may still follow): the list then holds every row of the file. The wait
    // goes on while the reader moves on; a reader stuck for a few seconds (a
    // share that stopped answering) is given up on and the file then counts
    // as not read (KeptAway: never written over by this bar). The state of
    // the file as read (Read, SetAside or KeptAway).
    BarFileState FinishRead(HWND list, const BarSettings& settings, const FindItem& find,
                            const TargetArrived& arrived) noexcept;

    // Lets the worker go; the rows not appended yet are dropped.
    void Cancel() noexcept;

    // The file started was short: Start waited until it was read and its
    // local targets resolved.
    bool ShortFile() const noexcept { return shortFile_; }
    // A load is under way (rows or targets still to come).
    bool Active() const noexcept { return bool(shared_); }
    // The whole file was read (every row is known, not necessarily appended).
    bool ReadDone() const noexcept;
    // How the file was read; meaningful once ReadDone (and after the load
    // ended). KeptAway too when rows of the file were left out (memory ran
    // out) or the read was given up on.
    BarFileState State() const noexcept;

private:
    struct Shared;
    // A stored path's shell item, found or not, and the row's custom
    // picture (none when it has none or it cannot be read), for record index.
    struct Resolution {
        size_t index = 0;
        bool found = false;
        ShellPidl target;
        UniqueHBitmap picture;
    };

    bool StartWorker(const std::shared_ptr<Shared>& shared) noexcept;
    void TakeResolutions() noexcept;
    bool AppendRows(HWND list, const BarSettings& settings, DWORD budgetMs, const TargetArrived& arrived) noexcept;
    bool ApplyResolutions(HWND list, DWORD budgetMs, const FindItem& find, const TargetArrived& arrived) noexcept;

    std::shared_ptr<Shared> shared_;
    // Bar thread only, once the file is read:
    size_t appended_ = 0;                  // records appended as rows
    std::vector<ShellPidl> targets_;       // per record: resolved before its row was appended
    std::vector<UniqueHBitmap> pictures_;  // per record: read before its row was appended
    std::vector<char> outcome_;            // per record: 0 waiting, 1 resolved, 2 not found
    std::vector<Resolution> pending_;      // targets of rows already appended, not yet given
    std::unordered_map<UINT64, int> rowOf_;  // identity -> row it was appended at
    BarFileState finalState_ = BarFileState::Read;  // of the last load that ended
    bool shortFile_ = false;
    // Rows of the file were left out, or the read was given up on (until the next Start).
    bool incomplete_ = false;
};
