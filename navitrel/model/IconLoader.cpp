#include "model/IconLoader.h"

#include <deque>
#include <mutex>
#include <new>
#include <utility>

#include "model/BarItem.h"
#include "support/Handles.h"
#include "support/Module.h"
#include "support/WorkerStepHook.h"

namespace {

// The bar is woken when this many icons wait for it, when the first of them
// has waited this long, or when the queue runs dry.
constexpr size_t kBatchIcons = 64;
constexpr ULONGLONG kBatchMilliseconds = 40;

}  // namespace

// What the bar thread and the worker share. The bar queues jobs and takes the
// icons made; the worker does the rest. Everything but the event is guarded
// by the lock.
struct IconLoader::Shared {
    struct Job {
        UINT64 identity = 0;
        ShellPidl target;
        int size = 0;
    };

    std::mutex lock;
    HWND window = nullptr;
    bool cancelled = false;
    bool posted = false;  // a wake-up is on its way to the window
    std::deque<Job> jobs;
    std::vector<IconResult> arrived;
    UniqueKernelHandle wake;  // auto-reset: a request came, or the bar let go

    bool Cancelled() {
        std::lock_guard<std::mutex> hold(lock);
        return cancelled;
    }

    bool TakeJob(Job& job) {
        std::lock_guard<std::mutex> hold(lock);
        if (cancelled || jobs.empty()) return false;
        job = std::move(jobs.front());
        jobs.pop_front();
        return true;
    }

    // Wakes the bar (one wake-up at a time; never once the bar let go).
    void Notify() {
        std::lock_guard<std::mutex> hold(lock);
        if (!posted && !cancelled && !arrived.empty())
            posted = ::PostMessageW(window, kIconsArrivedMessage, 0, 0) != FALSE;
    }

    // False once the bar let go: the icon goes with result.
    bool Queue(IconResult& result) {
        std::lock_guard<std::mutex> hold(lock);
        if (cancelled) return false;
        try {
            arrived.push_back(std::move(result));
        } catch (...) {
            // Memory ran out: the icon goes, its row keeps the placeholder.
        }
        return true;
    }

    void Work() noexcept {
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
                    Notify();
                    waiting = 0;
                }
                continue;
            }
            if (Cancelled()) return;
            Notify();
            waiting = 0;
            // Nothing queued: sleep until a request or the bar lets go,
            // delivering what is sent to this apartment meanwhile.
            HANDLE handle = wake.Get();
            const DWORD woke = ::MsgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, QS_ALLINPUT);
            if (woke == WAIT_OBJECT_0 + 1) {
                MSG msg;
                while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
            } else if (woke != WAIT_OBJECT_0) {
                return;
            }
        }
    }

    static DWORD WINAPI ThreadMain(void* param) noexcept {
        HMODULE module = nullptr;
        {
            std::unique_ptr<std::shared_ptr<Shared>> held(static_cast<std::shared_ptr<Shared>*>(param));
            std::shared_ptr<Shared> shared = std::move(*held);
            held.reset();
            const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
            shared->Work();
            // The last owner may be this thread: the icons and targets left
            // go before COM does.
            shared.reset();
            if (SUCCEEDED(com)) ::CoUninitialize();
        }
        ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                             reinterpret_cast<LPCWSTR>(&ThreadMain), &module);
        UnlockModule();
        // The reference taken by Start goes as the thread ends, never before.
        ::FreeLibraryAndExitThread(module, 0);
        return 0;
    }

    // A worker for window, holding the module until its very end; null when
    // no thread can be had.
    static std::shared_ptr<Shared> Start(HWND window) {
        auto shared = std::make_shared<Shared>();
        shared->window = window;
        shared->wake.Reset(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
        if (!shared->wake || !WorkerStepAllowed(WorkerStep::StartThread, nullptr)) return nullptr;
        HMODULE module = nullptr;
        ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&ThreadMain), &module);
        LockModule();
        auto* param = new (std::nothrow) std::shared_ptr<Shared>(shared);
        HANDLE thread = param ? ::CreateThread(nullptr, 0, ThreadMain, param, 0, nullptr) : nullptr;
        if (!thread) {
            delete param;
            UnlockModule();
            if (module) ::FreeLibrary(module);
            return nullptr;
        }
        ::CloseHandle(thread);
        return shared;
    }
};

bool IconLoader::Request(HWND window, const BarItem& item, int size) noexcept {
    if (item.target.Empty() || !window) return false;
    ShellPidl target(item.target.CopyOut());
    if (target.Empty()) return false;
    try {
        if (!shared_) shared_ = Shared::Start(window);
        if (!shared_) return false;
        std::lock_guard<std::mutex> hold(shared_->lock);
        if (shared_->window != window) return false;  // one loader serves one window
        shared_->jobs.push_back(Shared::Job{item.identity, std::move(target), size});
    } catch (...) {
        return false;
    }
    ::SetEvent(shared_->wake.Get());
    return true;
}

std::vector<IconResult> IconLoader::TakeArrived() noexcept {
    std::vector<IconResult> taken;
    if (!shared_) return taken;
    std::lock_guard<std::mutex> hold(shared_->lock);
    shared_->posted = false;
    taken.swap(shared_->arrived);
    return taken;
}

void IconLoader::Stop() noexcept {
    if (!shared_) return;
    // Freed here, on the bar's thread, once the lock is let go.
    std::vector<IconResult> undelivered;
    std::deque<Shared::Job> queued;
    {
        std::lock_guard<std::mutex> hold(shared_->lock);
        shared_->cancelled = true;
        undelivered.swap(shared_->arrived);
        queued.swap(shared_->jobs);
    }
    ::SetEvent(shared_->wake.Get());
    shared_.reset();
}
