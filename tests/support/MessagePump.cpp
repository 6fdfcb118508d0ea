/*
 * Keeps a test's UI thread responsive. PumpPending drains the queue. PumpUntil and PumpFor
 * alternate draining with short MsgWaitForMultipleObjectsEx waits that wake early when input
 * arrives, so they neither spin nor sleep through messages.
 */
#include "MessagePump.h"

namespace testsupport {

int PumpPending() {
    int count = 0;
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Leave it for whoever runs the real loop.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
        ++count;
    }
    return count;
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const ULONGLONG start = ::GetTickCount64();
    for (;;) {
        PumpPending();
        // Checked after pumping, so a condition met by the last message dispatched counts before
        // the timeout is tested.
        if (done()) return true;
        if (::GetTickCount64() - start >= timeoutMs) return false;
        ::MsgWaitForMultipleObjectsEx(0, nullptr, 10, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

void PumpFor(DWORD ms) {
    const ULONGLONG start = ::GetTickCount64();
    while (::GetTickCount64() - start < ms) {
        PumpPending();
        ::MsgWaitForMultipleObjectsEx(0, nullptr, 5, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    // A final drain catches messages that arrived during the last wait.
    PumpPending();
}

}  // namespace testsupport
