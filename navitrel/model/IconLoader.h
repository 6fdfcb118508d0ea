// Makes the shell icons of a bar's items on a thread of its own, so that a
// bar with many rows shows them at once and stays responsive while the icons
// follow.
//
// The worker initialises COM as a single-threaded apartment (shell icon
// handlers expect one), takes the icons from the process's icon cache and
// posts them in batches to the bar window (kIconsArrivedMessage, lParam an
// IconBatch that the window takes over). Icons are addressed to an item's
// identity, not to a row: the window hands each to the record that still
// carries that identity, or frees it.
//
// While the worker runs, the module stays locked (DllCanUnloadNow answers
// S_FALSE). Stop cancels the queue, waits only for the icon in hand and frees
// every batch not yet delivered.
#pragma once

#include <windows.h>
#include <deque>
#include <mutex>
#include <vector>

#include "model/IconCache.h"
#include "model/ShellPidl.h"
#include "support/Handles.h"

struct BarItem;

// Posted to the bar window with a batch of icons.
constexpr UINT kIconsArrivedMessage = WM_APP + 0x51;

struct IconResult {
    UINT64 identity = 0;  // BarItem::identity of the item the icon was made for
    SharedIcon icon;      // none when the shell gave none
};

struct IconBatch {
    std::vector<IconResult> icons;
};

class IconLoader {
public:
    IconLoader() noexcept = default;
    IconLoader(const IconLoader&) = delete;
    IconLoader& operator=(const IconLoader&) = delete;
    ~IconLoader() { Stop(); }

    // Queues the icon of item (its target is copied) at size pixels, to be
    // posted to window. The worker starts with the first request. False when
    // the request cannot be queued: the caller then makes the icon itself.
    bool Request(HWND window, const BarItem& item, int size) noexcept;

    // Cancels the queued work, waits for the icon in hand, ends the worker and
    // frees every batch already posted to the window and not yet delivered.
    // The loader can be used again afterwards.
    void Stop() noexcept;

    // A worker thread exists (it holds the module lock).
    bool Running() const noexcept { return bool(thread_); }

private:
    struct Job {
        UINT64 identity;
        ShellPidl target;
        int size;
    };

    static DWORD WINAPI ThreadMain(void* self) noexcept;
    void Run() noexcept;
    bool TakeJob(Job& job) noexcept;
    void Post(IconBatch* batch) noexcept;
    bool StartWorker() noexcept;

    std::mutex lock_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    HWND window_ = nullptr;
    UniqueKernelHandle wake_;
    UniqueKernelHandle thread_;
};
