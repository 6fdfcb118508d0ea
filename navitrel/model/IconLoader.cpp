#include "model/IconLoader.h"

#include <memory>
#include <new>
#include <utility>

#include "model/BarItem.h"
#include "support/Module.h"

namespace {

// A batch is posted when the queue runs dry, when it holds this many icons or
// when its first icon has waited this long.
constexpr size_t kBatchIcons = 64;
constexpr DWORD kBatchMilliseconds = 40;

// Waits for handle while delivering only messages sent to this thread (a
// worker that sends to one of our windows is not dead-locked), never posted
// ones: nothing of the bar runs again while it closes.
void WaitDeliveringSentMessages(HANDLE handle) noexcept {
    for (;;) {
        const DWORD woke = ::MsgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, QS_SENDMESSAGE);
        if (woke != WAIT_OBJECT_0 + 1) return;
        MSG msg;
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

void FreeUndeliveredBatches(HWND window) noexcept {
    if (!window || !::IsWindow(window)) return;
    MSG msg;
    while (::PeekMessageW(&msg, window, kIconsArrivedMessage, kIconsArrivedMessage, PM_REMOVE))
        delete reinterpret_cast<IconBatch*>(msg.lParam);
}

}  // namespace

bool IconLoader::Request(HWND window, const BarItem& item, int size) noexcept {
    if (item.target.Empty() || !window) return false;
    ShellPidl target(item.target.CopyOut());
    if (target.Empty()) return false;
    try {
        std::lock_guard<std::mutex> hold(lock_);
        if (window_ && window_ != window) return false;  // one loader serves one window
        window_ = window;
        jobs_.push_back(Job{item.identity, std::move(target), size});
    } catch (...) {
        return false;
    }
    if (!StartWorker()) {
        std::lock_guard<std::mutex> hold(lock_);
        jobs_.clear();
        return false;
    }
    ::SetEvent(wake_.Get());
    return true;
}

bool IconLoader::StartWorker() noexcept {
    if (thread_) return true;
    if (!wake_) wake_.Reset(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
    if (!wake_) return false;
    stopping_ = false;
    LockModule();  // the worker runs code of this module until Stop has joined it
    thread_.Reset(::CreateThread(nullptr, 0, ThreadMain, this, 0, nullptr));
    if (!thread_) {
        UnlockModule();
        return false;
    }
    return true;
}

void IconLoader::Stop() noexcept {
    if (!thread_) return;
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
        jobs_.clear();
    }
    ::SetEvent(wake_.Get());
    WaitDeliveringSentMessages(thread_.Get());
    thread_.Reset();
    UnlockModule();
    FreeUndeliveredBatches(window_);
    std::lock_guard<std::mutex> hold(lock_);
    window_ = nullptr;
    stopping_ = false;
}

DWORD WINAPI IconLoader::ThreadMain(void* self) noexcept {
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    static_cast<IconLoader*>(self)->Run();
    if (SUCCEEDED(com)) ::CoUninitialize();
    return 0;
}

bool IconLoader::TakeJob(Job& job) noexcept {
    std::lock_guard<std::mutex> hold(lock_);
    if (stopping_ || jobs_.empty()) return false;
    job = std::move(jobs_.front());
    jobs_.pop_front();
    return true;
}

void IconLoader::Post(IconBatch* batch) noexcept {
    std::unique_ptr<IconBatch> owned(batch);
    if (!owned || owned->icons.empty()) return;
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (stopping_) return;
    }
    if (::PostMessageW(window_, kIconsArrivedMessage, 0, reinterpret_cast<LPARAM>(owned.get()))) owned.release();
}

void IconLoader::Run() noexcept {
    std::unique_ptr<IconBatch> batch;
    DWORD batchStart = 0;
    for (;;) {
        Job job{0, ShellPidl(), 0};
        if (TakeJob(job)) {
            IconResult result;
            result.identity = job.identity;
            result.icon = CachedShellIcon(job.target, job.size);
            try {
                if (!batch) {
                    batch.reset(new IconBatch);
                    batchStart = ::GetTickCount();
                }
                batch->icons.push_back(std::move(result));
            } catch (...) {
                continue;  // the icon goes with result; its row keeps the placeholder
            }
            if (batch->icons.size() >= kBatchIcons || ::GetTickCount() - batchStart >= kBatchMilliseconds)
                Post(batch.release());
            continue;
        }
        Post(batch.release());
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (stopping_) return;
        }
        // Nothing queued: sleep until a request or Stop, delivering what is
        // sent to this apartment meanwhile.
        HANDLE wake = wake_.Get();
        const DWORD woke = ::MsgWaitForMultipleObjects(1, &wake, FALSE, INFINITE, QS_ALLINPUT);
        if (woke == WAIT_OBJECT_0 + 1) {
            MSG msg;
            while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
        } else if (woke != WAIT_OBJECT_0) {
            return;
        }
    }
}
