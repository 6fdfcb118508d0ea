/*
 * Waits on handles with MsgWaitForMultipleObjects. Each time it wakes on input, it delivers the
 * messages asked for, then waits again for the time left.
 */
#include "support/MessageWait.h"

bool WaitDelivering(HANDLE handle, DWORD milliseconds, WaitDelivery delivery) noexcept {
    return WaitDeliveringAny(&handle, 1, milliseconds, delivery) == 0;
}

int WaitDeliveringAny(const HANDLE* handles, DWORD count, DWORD milliseconds, WaitDelivery delivery) noexcept {
    const bool all = delivery == WaitDelivery::All;
    // The deadline is fixed once: with 500 ms and a wake at 200 ms, the next wait gets 300 ms.
    const ULONGLONG until = ::GetTickCount64() + milliseconds;
    for (;;) {
        const ULONGLONG now = ::GetTickCount64();
        const DWORD left = milliseconds == INFINITE ? INFINITE : DWORD(now >= until ? 0 : until - now);
        const DWORD woke = ::MsgWaitForMultipleObjects(count, handles, FALSE, left, all ? QS_ALLINPUT : QS_SENDMESSAGE);
        if (woke < WAIT_OBJECT_0 + count) return int(woke - WAIT_OBJECT_0);
        // An abandoned mutex also counts as signalled, and the caller then owns it.
        if (woke >= WAIT_ABANDONED_0 && woke < WAIT_ABANDONED_0 + count) return int(woke - WAIT_ABANDONED_0);
        if (woke != WAIT_OBJECT_0 + count) return -1;
        MSG msg;
        if (all) {
            while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
        } else {
            // Peeking delivers what was sent; nothing posted is taken.
            ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
    }
}
