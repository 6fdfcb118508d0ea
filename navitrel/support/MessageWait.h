// Waiting on a kernel object without leaving the thread deaf: the thread's
// messages are delivered while it waits.
#pragma once

#include <windows.h>

// Which messages a wait delivers.
enum class WaitDelivery {
    Sent,  // only messages sent from other threads (posted ones stay queued)
    All,   // every message, posted ones dispatched (a worker's apartment)
};

// Waits for handle at most milliseconds (INFINITE: no limit), delivering
// messages as delivery says meanwhile. True when the handle was signalled (a
// mutex whose holder ended without letting go counts: it is then owned).
bool WaitDelivering(HANDLE handle, DWORD milliseconds, WaitDelivery delivery) noexcept;

// Waits for any of count handles (at most MAXIMUM_WAIT_OBJECTS - 1) as above:
// the index of the one signalled, or -1 when the time ran out or waiting failed.
int WaitDeliveringAny(const HANDLE* handles, DWORD count, DWORD milliseconds, WaitDelivery delivery) noexcept;
