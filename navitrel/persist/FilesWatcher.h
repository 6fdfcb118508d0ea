// The worker thread of the shared rows: it writes the items file soon after
// a change and, while it runs, watches the bar's folder for writes by other
// processes (a change notification, looked at again every half second in case
// the folder is not there yet or the notification is missed). Each turn is
// the shared rows' Tick. It runs only while there is work: once a few turns
// found nothing to do, it ends (an idle thread costs the process its stack),
// and the shared rows start another when work comes (see SharedItems::Poll).
#pragma once

#include <windows.h>
#include <memory>
#include <string>

#include "support/WorkerThread.h"

class SharedItems;

class FilesWatcher final : public WorkerThread {
public:
    FilesWatcher(std::weak_ptr<SharedItems> items, std::wstring folder) noexcept;

    // Starts the watcher; null when no thread can be had.
    static std::shared_ptr<FilesWatcher> Start(std::weak_ptr<SharedItems> items, const std::wstring& folder) noexcept;

    // How often the watcher looks without a notification.
    static constexpr DWORD kLookEveryMs = 500;
    // Turns in a row without work after which the watcher ends.
    static constexpr int kIdleTurns = 2;

private:
    void Run() override;

    std::weak_ptr<SharedItems> items_;
    const std::wstring folder_;
};
