#include "Probe.h"

#include "BenchClock.h"

namespace bench {

Probe::Probe(HWND window) : window_(window) { thread_.Reset(::CreateThread(nullptr, 0, Run, this, 0, nullptr)); }

double Probe::Finish() {
    if (thread_) {
        stop_ = true;
        HANDLE thread = thread_.Get();
        MSG msg;
        while (::MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
            while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
        }
        thread_.Reset();
    }
    return worst_;
}

DWORD WINAPI Probe::Run(void* self) {
    auto* probe = static_cast<Probe*>(self);
    while (!probe->stop_) {
        const LARGE_INTEGER sent = Now();
        DWORD_PTR answer = 0;
        ::SendMessageTimeoutW(probe->window_, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &answer);
        const double waited = MillisecondsSince(sent);
        if (waited > probe->worst_) {
            probe->worst_ = waited;
            probe->worstSent_ = sent;
        }
        ::Sleep(10);
    }
    return 0;
}

}  // namespace bench
