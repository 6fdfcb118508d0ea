// A worker that takes jobs from its owner and hands results back, both
// queues guarded by the worker's lock: what every such worker shares. The
// worker's own type adds the work (Run) and how a result is queued.
#pragma once

#include <deque>
#include <mutex>
#include <vector>

#include "support/WorkerThread.h"

template <typename Job, typename Result>
class WorkerQueue : public WorkerThread {
public:
    using WorkerThread::lock;
    using WorkerThread::Window;

    std::deque<Job> jobs;
    std::vector<Result> arrived;

    // Owner: the results made since the last call; the wake-up is answered.
    std::vector<Result> TakeArrived() noexcept {
        std::vector<Result> taken;
        Answered();
        std::lock_guard<std::mutex> hold(lock);
        taken.swap(arrived);
        return taken;
    }

    // Owner: lets the worker go. What it was given or made and not taken is
    // freed here, on the owner's thread, once the lock is let go.
    void Abandon() noexcept {
        std::vector<Result> untaken;
        std::deque<Job> queued;
        Cancel();
        std::lock_guard<std::mutex> hold(lock);
        untaken.swap(arrived);
        queued.swap(jobs);
    }

protected:
    WorkerQueue(HWND window, UINT wakeMessage) noexcept : WorkerThread(window, wakeMessage) {}

    // Worker: the next job; false when none waits or the owner let go.
    bool TakeJob(Job& job) {
        std::lock_guard<std::mutex> hold(lock);
        if (CancelledLocked() || jobs.empty()) return false;
        job = std::move(jobs.front());
        jobs.pop_front();
        return true;
    }

    // Worker: wakes the owner when results wait for it.
    void NotifyArrived() {
        std::lock_guard<std::mutex> hold(lock);
        if (!arrived.empty()) NotifyLocked();
        unannounced_ = 0;
    }

    // Worker: one more result was queued; the owner is woken once batch of
    // them wait, or the first of them has waited milliseconds.
    void CountArrived(size_t batch, ULONGLONG milliseconds) {
        if (unannounced_++ == 0) firstUnannounced_ = ::GetTickCount64();
        if (unannounced_ >= batch || ::GetTickCount64() - firstUnannounced_ >= milliseconds) NotifyArrived();
    }

private:
    // Worker only: results queued since the owner was last woken, and when the first came.
    size_t unannounced_ = 0;
    ULONGLONG firstUnannounced_ = 0;
};
