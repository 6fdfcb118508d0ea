#include "Probe.h"

#include "BenchClock.h"

#include <algorithm>

namespace bench {

Probe::Probe(HWND window) : window_(window) { thread_.Reset(::CreateThread(nullptr, 0, Run, this, 0, nullptr)); }

double Probe::Finish() {
    if (thread_) {
        stop_ = true;
        HANDLE thread = thread_.Get();
        MSG msg;
        // A result of WAIT_OBJECT_0 + 1 means messages arrived; the thread ending returns
        // WAIT_OBJECT_0 and ends the loop. Pumping meanwhile answers the WM_NULL the probe may be
        // waiting on.
        while (::MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
            while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
        }
        thread_.Reset();
    }
    return worst_;
}

Probe::Aside::Aside(Probe& probe) noexcept : probe_(probe) {
    std::lock_guard<std::mutex> hold(probe_.asideLock_);
    // Only one aside is tracked at a time; a nested one would overwrite this start.
    probe_.asideStart_ = Now().QuadPart;
}

Probe::Aside::~Aside() {
    std::lock_guard<std::mutex> hold(probe_.asideLock_);
    probe_.asideTotal_ += Now().QuadPart - probe_.asideStart_;
    probe_.asideStart_ = 0;
}

// The ticks of the asides ended since total was their sum, and of the one
// under way so far.
long long Probe::AsideTicks(long long total) noexcept {
    std::lock_guard<std::mutex> hold(asideLock_);
    long long ticks = asideTotal_ - total;
    // An aside still running counts up to now.
    if (asideStart_) ticks += Now().QuadPart - asideStart_;
    return ticks;
}

DWORD WINAPI Probe::Run(void* self) {
    auto* probe = static_cast<Probe*>(self);
    LARGE_INTEGER frequency{};
    ::QueryPerformanceFrequency(&frequency);
    while (!probe->stop_) {
        const LARGE_INTEGER sent = Now();
        long long total = 0;
        long long before = 0;
        {
            std::lock_guard<std::mutex> hold(probe->asideLock_);
            total = probe->asideTotal_;
            // Of an aside under way only what follows counts.
            before = probe->asideStart_ ? sent.QuadPart - probe->asideStart_ : 0;
        }
        DWORD_PTR answer = 0;
        ::SendMessageTimeoutW(probe->window_, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &answer);
        // For example, a 30 ms wait overlapping 25 ms of aside, begun 5 ms before the send, leaves
        // 30 - (25 - 5) = 10 ms.
        const long long aside = std::max(0LL, probe->AsideTicks(total) - before);
        const double waited =
            std::max(0.0, MillisecondsSince(sent) - 1000.0 * double(aside) / double(frequency.QuadPart));
        if (waited > probe->worst_) {
            probe->worst_ = waited;
            probe->worstSent_ = sent;
        }
        ::Sleep(10);
    }
    return 0;
}

}  // namespace bench
