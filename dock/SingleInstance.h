// One dock per user session: a named mutex in the session's namespace. A
// second start finds the running dock and brings it to the front.
#pragma once

#include <windows.h>

#include "support/Handles.h"

namespace dock {

class SingleInstance {
public:
    // Takes the session's dock mutex; false when another dock holds it.
    bool Acquire() noexcept;

    // Brings the running dock's window to the front; false when no dock
    // window appeared within timeoutMs (the other dock may be just starting).
    static bool BringRunningDockToFront(DWORD timeoutMs) noexcept;

private:
    UniqueKernelHandle mutex_;
};

}  // namespace dock
