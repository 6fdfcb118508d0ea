#include "model/IconWorker.h"

#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <utility>

#include "model/BarItem.h"
#include "support/WorkerStepHook.h"
#include "support/WorkerThread.h"

namespace {

// The bar is woken when this many icons wait for it, when the first of them
// has waited this long, or when the queue runs dry.
constexpr size_t kBatchIcons = 64;
constexpr ULONGLONG kBatchMilliseconds = 40;

}  // namespace

// What the bar thread and the worker share. The bar queues jobs and takes the
// icons made; the worker does the rest. The queues are guarded by the lock.
struct IconWorker::Shared : WorkerThread {
    struct Job {
        UINT64 identity = 0;
        ShellPidl target;
        int size = 0;
    };

    explicit Shared(HWND window) noexcept : WorkerThread(window, kIconsArrivedMessage) {}
    using WorkerThread::lock;
    using WorkerThread::Window;

    std::deque<Job> jobs;
    std::vector<IconResult> arrived;

    bool TakeJob(Job& job) {
        std::lock_guard<std::mutex> hold(lock);
        if (CancelledLocked() || jobs.empty()) return false;
        job = std::move(jobs.front());
        jobs.pop_front();
        return true;
    }

    // Wakes the bar when icons wait for it.
    void NotifyArrived() {
        std::lock_guard<std::mutex> hold(lock);
        if (!arrived.empty()) NotifyLocked();
    }

    // False once the bar let go: the icon goes with result.
    bool Queue(IconResult& result) {
        std::lock_guard<std::mutex> hold(lock);
        if (CancelledLocked()) return false;
        try {
            arrived.push_back(std::move(result));
        } catch (const std::bad_alloc&) {
            // Memory ran out: the icon goes, its row keeps the placeholder.
        }
        return true;
    }

    void Run() override {
        size_t waiting = 0;
        ULONGLONG firstWaiting = 0;
        for (;;) {
            Job job;
            if (TakeJob(job)) {
                IconResult result;
                result.identity = job.identity;
                if (WorkerStepAllowed(WorkerStep::ExtractIcon, nullptr))
                    result.icon = CachedShellIcon(job.target, job.size);
                if (!Queue(result)) return;
                if (waiting++ == 0) firstWaiting = ::GetTickCount64();
                if (waiting >= kBatchIcons || ::GetTickCount64() - firstWaiting >= kBatchMilliseconds) {
                    NotifyArrived();
                    waiting = 0;
                }
                continue;
            }
            if (Cancelled()) return;
            NotifyArrived();
            waiting = 0;
            // Nothing queued: sleep until a request or the bar lets go.
            if (!WaitForWake()) return;
        }
    }
};

bool IconWorker::Request(HWND window, const BarItem& item, int size) noexcept {
    if (item.target.Empty() || !window) return false;
    ShellPidl target(item.target.CopyOut());
    if (target.Empty()) return false;
    try {
        if (!shared_) {
            auto shared = std::make_shared<Shared>(window);
            if (!WorkerThread::Start(shared)) return false;
            shared_ = std::move(shared);
        }
        if (shared_->Window() != window) return false;  // one worker serves one window
        std::lock_guard<std::mutex> hold(shared_->lock);
        shared_->jobs.push_back(Shared::Job{item.identity, std::move(target), size});
    } catch (const std::exception&) {
        return false;  // memory ran out: the caller makes the icon itself
    }
    shared_->Wake();
    return true;
}

std::vector<IconResult> IconWorker::TakeArrived() noexcept {
    std::vector<IconResult> taken;
    if (!shared_) return taken;
    shared_->Answered();
    std::lock_guard<std::mutex> hold(shared_->lock);
    taken.swap(shared_->arrived);
    return taken;
}

void IconWorker::Stop() noexcept {
    if (!shared_) return;
    // Freed here, on the bar's thread, once the lock is let go.
    std::vector<IconResult> undelivered;
    std::deque<Shared::Job> queued;
    shared_->Cancel();
    {
        std::lock_guard<std::mutex> hold(shared_->lock);
        undelivered.swap(shared_->arrived);
        queued.swap(shared_->jobs);
    }
    shared_.reset();
}
