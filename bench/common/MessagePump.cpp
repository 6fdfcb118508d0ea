/*
 * Keeps this thread's messages flowing while a benchmark waits, either for a fixed time or until a
 * condition holds. Both loops dispatch all pending messages and sleep in
 * MsgWaitForMultipleObjects, which wakes early on new input.
 */
#include "MessagePump.h"

#include <windows.h>

#include "BenchClock.h"

namespace bench {

void PumpFor(double ms) {
    const LARGE_INTEGER from = Now();
    MSG msg;
    for (double left = ms; left > 0; left = ms - MillisecondsSince(from)) {
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(left) + 1, QS_ALLINPUT);
    }
}

bool PumpUntil(const std::function<bool()>& done, double timeoutMs) {
    const LARGE_INTEGER from = Now();
    MSG msg;
    while (!done()) {
        if (MillisecondsSince(from) > timeoutMs) return false;
        if (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::DispatchMessageW(&msg);
        } else {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        }
    }
    return true;
}

}  // namespace bench
