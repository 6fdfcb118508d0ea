// Ends a mouse drag that outlives its time, so that no test can stay in a
// drag source's modal loop (DoDragDrop pumps until it sees the button up or
// Escape, and nothing else ends it).
//
// After dragMs it ends the drag as a user would: the left button released
// at the drop point and Escape pressed, both as input and as a key message
// to the thread whose loop runs the drag. If that loop is still busy after
// lastResortMs more (waiting on a call into the other process), it runs
// lastResort, which ends that process. Disarm() or the destructor stops it.
#pragma once

#include <windows.h>
#include <atomic>
#include <functional>
#include <thread>

#include "support/Handles.h"

namespace docktest {

class DragWatchdog {
public:
    DragWatchdog(DWORD dragThread, POINT releaseAt, DWORD dragMs, DWORD lastResortMs,
                 std::function<void()> lastResort);
    ~DragWatchdog();
    DragWatchdog(const DragWatchdog&) = delete;
    DragWatchdog& operator=(const DragWatchdog&) = delete;

    // The drag is over: the watchdog does nothing more.
    void Disarm();
    // Whether it had to end the drag.
    bool Fired() const { return fired_; }

private:
    void Watch();
    bool WaitForDisarm(DWORD ms) const;

    DWORD dragThread_;
    POINT releaseAt_;
    DWORD dragMs_;
    DWORD lastResortMs_;
    std::function<void()> lastResort_;
    UniqueKernelHandle disarmed_;
    std::atomic<bool> fired_{false};
    std::thread watcher_;
};

}  // namespace docktest
