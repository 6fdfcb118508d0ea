// How long a window's thread leaves a message unanswered: from its own thread
// the probe sends the window WM_NULL every 10 ms and keeps the longest wait
// for the answer (and when that message was sent). The window's thread keeps
// delivering its messages meanwhile, as a user-interface thread does.
#pragma once

#include <windows.h>

#include <atomic>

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

private:
    static DWORD WINAPI Run(void* self);

    HWND window_;
    std::atomic<bool> stop_{false};
    double worst_ = 0;
    LARGE_INTEGER worstSent_{};
    UniqueKernelHandle thread_;  // last: it goes first, once the probe ended
};

}  // namespace bench
