// Makes the shell icons of a bar's items on a thread of its own, so that a
// bar with many rows shows them at once and stays responsive while the icons
// follow.
//
// The worker (a WorkerThread: COM as a single-threaded apartment, which shell
// icon handlers expect) takes the icons from the process's icon cache.
// Icons made wait in a queue that the worker and the bar share; the worker
// posts kIconsArrivedMessage to the bar window, a bare wake-up that carries
// nothing, and the bar takes what is queued with TakeArrived. Icons are
// addressed to an item's identity, not to a row: the window hands each to the
// record that still carries that identity, or frees it.
//
// The worker owns what it shares with the bar together with the bar (counted
// owners) and holds the module from its start to its very end (see
// support/WorkerThread.h): Stop lets it go without waiting, so an icon read
// from a share that does not answer holds up no closing bar. The worker drops
// whatever it is making at its next step and ends on its own.
#pragma once

#include <windows.h>
#include <memory>
#include <vector>

#include "model/IconCache.h"
#include "model/SharedPidl.h"

struct BarItem;

// Posted to the bar window when icons wait for it (see IconWorker::TakeArrived).
constexpr UINT kIconsArrivedMessage = WM_APP + 0x51;

struct IconResult {
    UINT64 identity = 0;  // BarItem::identity of the item the icon was made for
    SharedIcon icon;      // none when the shell gave none
};

class IconWorker {
public:
    IconWorker() noexcept = default;
    IconWorker(const IconWorker&) = delete;
    IconWorker& operator=(const IconWorker&) = delete;
    ~IconWorker() { Stop(); }

    // Queues the icon of item (its target is shared) at size pixels, for
    // window. A worker thread starts with the first request and ends once
    // nothing was queued for a short while; the next request starts another.
    // While loads of the process resolve targets (support/ResolvingLoads.h),
    // only icons of rows in sight (inSight, or painted: Hurry) are made.
    // False when the request cannot be queued: the caller then makes the icon
    // itself.
    bool Request(HWND window, const BarItem& item, int size, bool inSight = true) noexcept;
    // The row of identity was painted without its icon: its icon goes first,
    // queued already or asked for later.
    void Hurry(HWND window, UINT64 identity) noexcept;

    // The icons made since the last call, in the order they were made.
    std::vector<IconResult> TakeArrived() noexcept;

    // Cancels the queued work and frees every icon not taken yet; the worker
    // is let go of without waiting for the icon in hand. The worker can be
    // used again afterwards (with a worker of its own).
    void Stop() noexcept;

    // A worker thread is at work for this owner (or waits a short while for
    // more before it ends).
    bool Running() const noexcept;

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};
