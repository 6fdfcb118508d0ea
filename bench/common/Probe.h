// How long a window's thread leaves a message unanswered: from its own thread
// the probe sends the window WM_NULL every 10 ms and keeps the longest wait
// for the answer (and when that message was sent). The window's thread keeps
// delivering its messages meanwhile, as a user-interface thread does.
//
// The benchmark's own checks on that thread (walking the rows to see whether
// they are in) are no wait of the bar's: run inside an Aside, their time is
// taken off the waits they overlap.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>

#include "support/Handles.h"

namespace bench {

class Probe {
public:
    explicit Probe(HWND window);
    ~Probe() { Finish(); }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

    bool Running() const noexcept { return bool(thread_); }
    // Stops the probe (delivering this thread's messages until it ended); the
    // longest wait in milliseconds.
    double Finish();
    // When the message that waited longest was sent.
    LARGE_INTEGER WorstSent() const noexcept { return worstSent_; }

    // The benchmark's own work on the window's thread, for as long as it lives.
    class Aside {
    public:
        explicit Aside(Probe& probe) noexcept;
        ~Aside();
        Aside(const Aside&) = delete;
        Aside& operator=(const Aside&) = delete;

    private:
        Probe& probe_;
    };

private:
    static DWORD WINAPI Run(void* self);
    // Performance-counter ticks of asides since their sum was total.
    long long AsideTicks(long long total) noexcept;

    HWND window_;
    std::atomic<bool> stop_{false};
    double worst_ = 0;
    LARGE_INTEGER worstSent_{};
    std::mutex asideLock_;
    long long asideTotal_ = 0;  // ticks of the asides ended
    long long asideStart_ = 0;  // when the aside under way began; 0 for none
    UniqueKernelHandle thread_;  // last: it goes first, once the probe ended
};

}  // namespace bench
