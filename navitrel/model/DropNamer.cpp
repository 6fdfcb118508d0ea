#include "model/DropNamer.h"

#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <utility>

#include "model/ShellPidl.h"
#include "model/SiblingNames.h"
#include "support/WorkerQueue.h"

namespace {

// The bar is woken when this many names wait for it, when the first of them
// has waited this long, or when the queue runs dry.
constexpr size_t kBatchNames = 64;
constexpr ULONGLONG kBatchMilliseconds = 30;

// A dropped item to name: its ticket and its list.
struct NameJob {
    UINT64 ticket = 0;
    ShellPidl list;
};

}  // namespace

struct DropNamer::Shared : WorkerQueue<NameJob, DroppedName> {
    using Job = NameJob;

    explicit Shared(HWND window) noexcept : WorkerQueue(window, kDropNamesMessage) {}

    // False once the bar let go.
    bool Queue(DroppedName& name) {
        std::lock_guard<std::mutex> hold(lock);
        if (CancelledLocked()) return false;
        try {
            arrived.push_back(std::move(name));
        } catch (const std::bad_alloc&) {
            // Memory ran out: the row gets an empty name rather than none.
            try {
                arrived.push_back(DroppedName{name.ticket, std::wstring()});
            } catch (const std::bad_alloc&) {
                return false;
            }
        }
        return true;
    }

    void Run() override {
        SiblingNames names;
        for (;;) {
            Job job;
            if (TakeJob(job)) {
                DroppedName made;
                made.ticket = job.ticket;
                made.name = names.EditingName(job.list.Get());
                if (!Queue(made)) return;
                CountArrived(kBatchNames, kBatchMilliseconds);
                continue;
            }
            if (Cancelled()) return;
            NotifyArrived();
            if (!WaitForWake()) return;
        }
    }
};

bool DropNamer::Request(HWND window, UINT64 first, const std::vector<LPCITEMIDLIST>& lists) noexcept {
    if (!window) return false;
    try {
        std::deque<Shared::Job> jobs;
        for (size_t i = 0; i < lists.size(); ++i) {
            ShellPidl copy(::ILClone(lists[i]));
            if (lists[i] && copy.Empty()) return false;
            jobs.push_back(Shared::Job{first + i, std::move(copy)});
        }
        if (!shared_) {
            auto shared = std::make_shared<Shared>(window);
            if (!WorkerThread::Start(shared)) return false;
            shared_ = std::move(shared);
        }
        if (shared_->Window() != window) return false;  // one worker serves one window
        std::lock_guard<std::mutex> hold(shared_->lock);
        for (Shared::Job& job : jobs) shared_->jobs.push_back(std::move(job));
    } catch (const std::exception&) {
        return false;  // memory ran out: the caller names the items itself
    }
    shared_->Wake();
    return true;
}

std::vector<DroppedName> DropNamer::TakeArrived() noexcept {
    return shared_ ? shared_->TakeArrived() : std::vector<DroppedName>();
}

void DropNamer::Stop() noexcept {
    if (!shared_) return;
    shared_->Abandon();
    shared_.reset();
}
