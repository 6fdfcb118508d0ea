// A background worker of the module: a thread of its own that does one
// owner's long work (icons, the items file) while the owner's window stays
// responsive.
//
// What the worker and its owner share derives from WorkerThread, and both
// hold it (counted owners): the owner lets go whenever it likes and the last
// of the two frees it. The thread initialises COM as a single-threaded
// apartment (shell objects expect one) and holds the module from its start to
// its very end: the module's lock (DllCanUnloadNow says S_FALSE meanwhile)
// and a reference that FreeLibraryAndExitThread lets go of as the thread
// ends, so no code of the module runs once it may be unloaded.
//
// Stopping never waits: the owner cancels, and the worker sees it at its
// next step, drops what it holds and ends on its own. Work is handed over in
// queues under the shared lock; the worker wakes its owner with a message
// that carries nothing (one at a time until the owner answers) and the owner
// takes what is queued. Nothing thrown by the work leaves the thread.
#pragma once

#include <windows.h>
#include <memory>
#include <mutex>

#include "support/Handles.h"

class WorkerThread {
public:
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;
    virtual ~WorkerThread() = default;

    // Starts a thread that runs worker's Run. False when no thread can be
    // had (the worker then runs nothing and holds nothing).
    static bool Start(const std::shared_ptr<WorkerThread>& worker) noexcept;

    // Owner: lets the worker go without waiting for it; nothing wakes the
    // owner any more.
    void Cancel() noexcept;
    // Owner: the wake-up was answered; news wakes the owner again.
    void Answered() noexcept;
    // Owner: work was queued; a waiting worker goes on.
    void Wake() noexcept;

    // The owner let go.
    bool Cancelled() noexcept;
    // Worker: wakes the owner unless a wake-up is on its way or the owner let go.
    void Notify() noexcept;

protected:
    // A worker that wakes window with wakeMessage.
    WorkerThread(HWND window, UINT wakeMessage) noexcept;

    // The work, on the worker's thread. What it throws ends the worker.
    virtual void Run() = 0;

    // Worker: sleeps until the owner queues work or lets go, delivering the
    // messages sent to this apartment meanwhile. False when waiting failed.
    bool WaitForWake() noexcept;
    // Worker: as WaitForWake, also for other (at most milliseconds; INFINITE:
    // no limit). 0 when woken, 1 when other was signalled, -1 when the time
    // ran out or waiting failed.
    int WaitForWakeOr(HANDLE other, DWORD milliseconds) noexcept;

    // With lock held: Notify and Cancelled.
    void NotifyLocked() noexcept;
    bool CancelledLocked() const noexcept { return cancelled_; }

    HWND Window() const noexcept { return window_; }

    // Guards what the owner and the worker share, in this class and in the
    // derived one.
    std::mutex lock;

private:
    static DWORD WINAPI ThreadMain(void* param) noexcept;

    const HWND window_;
    const UINT wakeMessage_;
    bool cancelled_ = false;
    bool posted_ = false;     // a wake-up is on its way to the owner
    UniqueKernelHandle wake_;  // auto-reset: work was queued, or the owner let go
};
