// Loads the items file of a bar without holding up the bar's thread.
//
// A worker thread (a WorkerThread: COM initialised as a single-threaded
// apartment) reads the file into plain records, which reach the bar as they
// are read, then resolves each stored path to its shell item: the rows the
// bar shows first (the bar names them as it paints them, so rows scrolled
// into view come next), then paths on this machine, then network paths (UNC
// names, drives mapped to a share), so a share that does not answer delays
// none of the others. The worker posts kItemsLoadMessage, a bare wake-up that
// carries nothing, to the bar window whenever it has something new; the bar
// thread then calls Deliver, which hands the bar the rows read so far (a few
// at a time, so the thread keeps answering) to put in at the end, and gives
// the targets resolved since to the entries the bar finds for them. The
// reader never touches the list itself.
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
#include <vector>

#include "model/BarItem.h"
#include "model/SharedPidl.h"
#include "persist/UnreadableFile.h"
#include "support/PageAllocator.h"

// Posted to the bar window when the reader has rows or targets for it.
constexpr UINT kItemsLoadMessage = WM_APP + 0x52;
// Sent to a bar window before its rows are saved: a bar still loading
// puts in every row of its file first (see ItemsFileReader::WaitUntilRead).
constexpr UINT kFinishItemsLoadMessage = WM_APP + 0x53;

class ItemsFileReader {
public:
    // Who the rows and targets go to: the bar.
    struct Receiver {
        // Puts a stored row in after every row there (null: a separator);
        // false when it could not be put in.
        std::function<bool(std::unique_ptr<BarItem> item)> putRow;
        // The entry that carries identity now (a row wherever it is, or the
        // entry being dragged), or null when it was removed.
        std::function<BarItem*(UINT64 identity)> find;
        // A row's target arrived (or came with the row): its icon may be asked for.
        std::function<void(BarItem& item)> targetArrived;
        // The entry was given its target (or found missing): the bar shows it
        // anew where it is on the screen.
        std::function<void(const BarItem& item)> entryChanged;
    };

    ItemsFileReader() noexcept = default;
    ItemsFileReader(const ItemsFileReader&) = delete;
    ItemsFileReader& operator=(const ItemsFileReader&) = delete;
    ~ItemsFileReader() { Cancel(); }

    // Starts loading the items file of the bar window. A short file is read
    // and its local targets resolved before this returns (waiting at most a
    // few seconds), so its rows come whole with the first Deliver; a long one
    // goes on in the background. Absent when there is no file or no folder
    // for it (nothing is started), Read otherwise (final once ReadDone).
    BarFileState Start(HWND window) noexcept;

    // Hands over the rows read and not yet handed over, then gives the
    // targets resolved since to their entries, stopping after about budgetMs
    // (0: no limit). True while more is to come (read, resolved or handed over).
    bool Deliver(DWORD budgetMs, const Receiver& to) noexcept;
    // The bar wants the next wake-up although it delivered nothing now (it
    // painted instead).
    void WakeAgain() noexcept;
    // Rows read and not handed over yet.
    size_t RowsWaiting() const noexcept;
    // The row of identity is on the screen and waits for its target: it is
    // looked up before the rows nobody sees (rows on a share still last).
    void Want(UINT64 identity) noexcept;

    // Waits until the whole file is read, so that a Deliver without limit
    // then hands over every row left (targets may still follow) and the bar
    // holds every row of the file. The wait goes on while the reader moves
    // on; a reader stuck for a few seconds (a share that stopped answering)
    // is given up on and the file then counts as not read (KeptAway: never
    // written over by this bar). False when there is nothing to hand over
    // (no load, rows of it left out, or the read given up on).
    bool WaitUntilRead() noexcept;

    // Lets the worker go; the rows not handed over yet are dropped.
    void Cancel() noexcept;

    // The file started was short: Start waited until it was read and its
    // local targets resolved.
    bool ShortFile() const noexcept { return shortFile_; }
    // A load is under way (rows or targets still to come).
    bool Active() const noexcept { return bool(shared_); }
    // The whole file was read (every row is known, not necessarily handed over).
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
        SharedPidl target;
        UniqueHBitmap picture;
    };

    bool StartWorker(const std::shared_ptr<Shared>& shared) noexcept;
    void TakeResolutions(std::vector<Resolution>& taken) noexcept;
    bool HandOverRows(size_t published, DWORD budgetMs, const Receiver& to) noexcept;
    bool ApplyResolutions(DWORD budgetMs, const Receiver& to) noexcept;

    std::shared_ptr<Shared> shared_;
    // Bar thread only, once the file is read:
    size_t appended_ = 0;                  // records handed over as rows
    // Per record (blocks of their own: they go when the load ends):
    PageVector<SharedPidl> targets_;       // resolved before its row was handed over
    PageVector<UniqueHBitmap> pictures_;   // read before its row was handed over
    PageVector<char> outcome_;             // 0 waiting, 1 resolved, 2 not found
    std::vector<Resolution> pending_;      // targets of rows already handed over, not yet given
    BarFileState finalState_ = BarFileState::Read;  // of the last load that ended
    bool shortFile_ = false;
    // Rows of the file were left out, or the read was given up on (until the next Start).
    bool incomplete_ = false;
};
