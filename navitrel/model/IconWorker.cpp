#include "model/IconWorker.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <utility>

#include "model/BarItem.h"
#include "support/ResolvingLoads.h"
#include "support/WorkerQueue.h"
#include "support/WorkerStepHook.h"

namespace {

// The bar is woken when this many icons wait for it, when the first of them
// has waited this long, or when the queue runs dry.
constexpr size_t kBatchIcons = 64;
constexpr ULONGLONG kBatchMilliseconds = 40;
// A worker whose queue stayed empty this long ends; the next request starts
// another (an idle thread costs the process its stack).
constexpr DWORD kIdleEndMilliseconds = 500;

// While loads resolve targets, how often a worker with only icons of rows
// out of sight looks again.
constexpr DWORD kYieldMilliseconds = 50;
// Rows the bar painted lately whose icons go first (the latest ones count).
constexpr size_t kMostHurried = 256;

// An icon asked for: the row's identity, its target (one more owner), the size;
// urgent when the row is on the screen.
struct IconJob {
    UINT64 identity = 0;
    SharedPidl target;
    int size = 0;
    bool urgent = false;
};

}  // namespace

// What the bar thread and the worker share. The bar queues jobs and takes the
// icons made; the worker does the rest. The queues are guarded by the lock.
struct IconWorker::Shared : WorkerQueue<IconJob, IconResult> {
    using Job = IconJob;

    explicit Shared(HWND window) noexcept : WorkerQueue(window, kIconsArrivedMessage) {}

    bool threadAlive = false;  // a thread runs Run (or is starting to)
    std::vector<UINT64> hurried;  // rows on the screen, painted without their icon

    // With lock held: whether identity was painted lately.
    bool HurriedLocked(UINT64 identity) const {
        return std::find(hurried.begin(), hurried.end(), identity) != hurried.end();
    }

    // Worker: the next job; an urgent one first, and while loads resolve
    // targets only an urgent one. False when none is to be done now.
    bool TakeNextJob(Job& job) {
        std::lock_guard<std::mutex> hold(lock);
        if (CancelledLocked() || jobs.empty()) return false;
        auto next = jobs.begin();
        if (LoadsResolving()) {
            next = std::find_if(jobs.begin(), jobs.end(), [](const Job& queued) { return queued.urgent; });
            if (next == jobs.end()) return false;
        }
        job = std::move(*next);
        jobs.erase(next);
        return true;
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

    // Worker: ends the thread when nothing was queued meanwhile; a request
    // made after this starts a new one.
    bool EndIfIdle() {
        std::lock_guard<std::mutex> hold(lock);
        if (!jobs.empty() && !CancelledLocked()) return false;
        threadAlive = false;
        return true;
    }

    void Run() override {
        for (;;) {
            Job job;
            if (TakeNextJob(job)) {
                IconResult result;
                result.identity = job.identity;
                if (WorkerStepAllowed(WorkerStep::ExtractIcon, nullptr))
                    result.icon = CachedShellIcon(job.target, job.size);
                if (!Queue(result)) return;
                CountArrived(kBatchIcons, kBatchMilliseconds);
                continue;
            }
            if (Cancelled()) return;
            NotifyArrived();
            // Nothing queued: sleep until a request or the bar lets go, and
            // end after a while without either. Icons that wait for loads
            // are looked at again soon.
            bool yielding = false;
            {
                std::lock_guard<std::mutex> hold(lock);
                yielding = !jobs.empty();
            }
            const int woke = WaitForWakeOr(nullptr, yielding ? kYieldMilliseconds : kIdleEndMilliseconds);
            if (woke < 0 && EndIfIdle()) return;
        }
    }
};

bool IconWorker::Request(HWND window, const BarItem& item, int size, bool inSight) noexcept {
    if (item.target.Empty() || !window) return false;
    SharedPidl target = item.target;
    bool start = false;
    try {
        if (!shared_) shared_ = std::make_shared<Shared>(window);
        if (shared_->Window() != window) return false;  // one worker serves one window
        std::lock_guard<std::mutex> hold(shared_->lock);
        const bool urgent = inSight || shared_->HurriedLocked(item.identity);
        shared_->jobs.push_back(Shared::Job{item.identity, std::move(target), size, urgent});
        start = !shared_->threadAlive;
        shared_->threadAlive = true;
    } catch (const std::exception&) {
        return false;  // memory ran out: the caller makes the icon itself
    }
    if (start && !WorkerThread::Start(shared_)) {
        // No thread: the job goes back, the caller makes the icon itself.
        std::lock_guard<std::mutex> hold(shared_->lock);
        shared_->jobs.pop_back();
        shared_->threadAlive = false;
        return false;
    }
    shared_->Wake();
    return true;
}

void IconWorker::Hurry(HWND window, UINT64 identity) noexcept {
    if (!window || !LoadsResolving()) return;  // nothing waits
    try {
        if (!shared_) shared_ = std::make_shared<Shared>(window);
        if (shared_->Window() != window) return;
        std::lock_guard<std::mutex> hold(shared_->lock);
        for (Shared::Job& job : shared_->jobs)
            if (job.identity == identity) {
                job.urgent = true;
                return;
            }
        std::vector<UINT64>& hurried = shared_->hurried;
        if (shared_->HurriedLocked(identity)) return;
        // Rows painted long ago are off the screen by now.
        if (hurried.size() >= kMostHurried) hurried.erase(hurried.begin(), hurried.begin() + kMostHurried / 2);
        hurried.push_back(identity);
    } catch (...) {
        // Memory ran out: the icon waits its turn.
    }
}

bool IconWorker::Running() const noexcept {
    if (!shared_) return false;
    std::lock_guard<std::mutex> hold(shared_->lock);
    return shared_->threadAlive;
}

std::vector<IconResult> IconWorker::TakeArrived() noexcept {
    return shared_ ? shared_->TakeArrived() : std::vector<IconResult>();
}

void IconWorker::Stop() noexcept {
    if (!shared_) return;
    shared_->Abandon();
    shared_.reset();
}
