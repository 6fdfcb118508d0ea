/*
 * Runs a WorkerThread's Run on a detached thread and keeps the flags and the auto-reset wake event
 * that the owner and the worker share. Start hands the thread a shared owner of the worker, a
 * module reference and the module lock, and ThreadMain gives them back after Run returns or
 * throws. Under lock, Notify posts one wake message until Answered and none after Cancel, while
 * Wake and Cancel release the worker's waits.
 */
#include "support/WorkerThread.h"

#include "support/EntryFirewall.h"

#include <new>
#include <utility>

#include "support/MessageWait.h"
#include "support/Module.h"
#include "support/WorkerStepHook.h"

namespace {

// What a new thread is handed: its worker, and the module reference it lets
// go of as it ends.
struct ThreadStart {
    std::shared_ptr<WorkerThread> worker;
    HMODULE module = nullptr;
};

}  // namespace

// The event is auto-reset and starts unsignalled, so several Wake calls before the worker waits
// release only one wait. If the event cannot be made, wake_ stays empty and Start refuses the
// worker.
WorkerThread::WorkerThread(HWND window, UINT wakeMessage) noexcept
    : window_(window), wakeMessage_(wakeMessage), wake_(::CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

bool WorkerThread::Start(const std::shared_ptr<WorkerThread>& worker) noexcept {
    if (!worker || !worker->wake_ || !WorkerStepAllowed(WorkerStep::StartThread, nullptr)) return false;
    auto* start = new (std::nothrow) ThreadStart;
    if (!start) return false;
    start->worker = worker;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&ThreadMain),
                         &start->module);
    // GetModuleHandleExW without the unchanged-refcount flag raised the module's count just above.
    // That reference and this lock are undone here if no thread starts, and otherwise by the
    // thread itself.
    LockModule();
    HANDLE thread = ::CreateThread(nullptr, 0, ThreadMain, start, 0, nullptr);
    if (!thread) {
        UnlockModule();
        if (start->module) ::FreeLibrary(start->module);
        delete start;
        return false;
    }
    ::CloseHandle(thread);
    return true;
}

DWORD WINAPI WorkerThread::ThreadMain(void* param) noexcept {
    HMODULE module = nullptr;
    {
        std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(param));
        std::shared_ptr<WorkerThread> worker = std::move(start->worker);
        module = start->module;
        start.reset();
        const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        // Nothing leaves a thread entry: a worker that throws just ends.
        GuardedEntry([&] { worker->Run(); }, [] {});
        // The last owner may be this thread: what is shared goes before COM does.
        worker.reset();
        // S_FALSE, for an apartment already set up, also counts as success and needs its own
        // CoUninitialize.
        if (SUCCEEDED(com)) ::CoUninitialize();
    }
    UnlockModule();
    // The module's reference goes as the thread ends, never before.
    if (module) ::FreeLibraryAndExitThread(module, 0);
    return 0;
}

void WorkerThread::Cancel() noexcept {
    {
        // The flag is set under lock before the event is signalled, so a worker woken by it reads
        // cancelled_ as true.
        std::lock_guard<std::mutex> hold(lock);
        cancelled_ = true;
    }
    ::SetEvent(wake_.Get());
}

void WorkerThread::Answered() noexcept {
    std::lock_guard<std::mutex> hold(lock);
    posted_ = false;
}

void WorkerThread::Wake() noexcept { ::SetEvent(wake_.Get()); }

bool WorkerThread::Cancelled() noexcept {
    std::lock_guard<std::mutex> hold(lock);
    return cancelled_;
}

void WorkerThread::Notify() noexcept {
    std::lock_guard<std::mutex> hold(lock);
    NotifyLocked();
}

void WorkerThread::NotifyLocked() noexcept {
    // posted_ turns true only when the post succeeds, so a failed PostMessageW is tried again at
    // the next Notify.
    if (!posted_ && !cancelled_) posted_ = ::PostMessageW(window_, wakeMessage_, 0, 0) != FALSE;
}

bool WorkerThread::WaitForWake() noexcept { return WaitDelivering(wake_.Get(), INFINITE, WaitDelivery::All); }

int WorkerThread::WaitForWakeOr(HANDLE other, DWORD milliseconds) noexcept {
    const HANDLE handles[2] = {wake_.Get(), other};
    // With no other handle only wake_ is waited on, so 1 cannot come back.
    return WaitDeliveringAny(handles, other ? 2 : 1, milliseconds, WaitDelivery::All);
}
