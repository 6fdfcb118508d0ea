/*
 * Runs the shared rows' turns on a worker thread that stops itself once idle. Each turn of Run
 * calls Tick on the shared rows, which it holds only weakly, then waits up to kLookEveryMs for a
 * wake or a change in the folder. ChangeNotification owns the folder's notification handle, which
 * is reopened on a later turn whenever opening or rearming fails.
 */
#include "persist/FilesWatcher.h"

#include <new>
#include <utility>

#include "persist/SharedItems.h"

namespace {

// A folder's change notification handle, closed with it.
class ChangeNotification {
public:
    ChangeNotification() noexcept = default;
    ChangeNotification(const ChangeNotification&) = delete;
    ChangeNotification& operator=(const ChangeNotification&) = delete;
    ~ChangeNotification() { Close(); }

    void Open(const std::wstring& folder) noexcept {
        Close();
        HANDLE handle = ::FindFirstChangeNotificationW(
            folder.c_str(), FALSE,
            FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE);
        // Null, not INVALID_HANDLE_VALUE, marks no notification, so the Get() check in Run tries
        // to open it again on the next turn.
        handle_ = handle == INVALID_HANDLE_VALUE ? nullptr : handle;
    }
    void Close() noexcept {
        if (handle_) ::FindCloseChangeNotification(handle_);
        handle_ = nullptr;
    }
    // Waits for the next change; false when that cannot be asked for.
    bool Rearm() noexcept {
        if (handle_ && !::FindNextChangeNotification(handle_)) Close();
        return handle_ != nullptr;
    }
    HANDLE Get() const noexcept { return handle_; }

private:
    HANDLE handle_ = nullptr;
};

}  // namespace

FilesWatcher::FilesWatcher(std::weak_ptr<SharedItems> items, std::wstring folder) noexcept
    : WorkerThread(nullptr, 0), items_(std::move(items)), folder_(std::move(folder)) {}

std::shared_ptr<FilesWatcher> FilesWatcher::Start(std::weak_ptr<SharedItems> items, const std::wstring& folder) noexcept {
    std::shared_ptr<FilesWatcher> watcher;
    try {
        watcher = std::make_shared<FilesWatcher>(std::move(items), folder);
    } catch (...) {
        return nullptr;
    }
    if (!WorkerThread::Start(watcher)) return nullptr;
    return watcher;
}

void FilesWatcher::Run() {
    ChangeNotification change;
    int idleTurns = 0;
    while (!Cancelled()) {
        bool busy = false;
        {
            std::shared_ptr<SharedItems> items = items_.lock();
            if (!items) break;
            busy = items->Tick();
        }
        // The folder may come later (the first write makes it).
        if (!change.Get()) change.Open(folder_);
        const int woke = WaitForWakeOr(change.Get(), kLookEveryMs);
        if (Cancelled()) break;
        if (woke == 1) change.Rearm();
        // A wake of any kind (a return of 0 or more) or a busy Tick restarts the count; with
        // kIdleTurns at 2, two quiet 500 ms waits in a row lead to asking to end.
        idleTurns = woke >= 0 || busy ? 0 : idleTurns + 1;
        if (idleTurns < kIdleTurns) continue;
        std::shared_ptr<SharedItems> items = items_.lock();
        // The thread ends only when the shared rows are gone or WatcherEnds returns true;
        // otherwise it keeps turning.
        if (!items || items->WatcherEnds(this)) break;
    }
}
