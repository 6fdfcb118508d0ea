// The four power actions of the launcher: shut down, restart, log off, suspend.
#pragma once

#include "PowerApi.h"

namespace powerdusk {

class PowerActions {
public:
    // Index of each action in the drop-down list.
    enum Action { ShutDown = 0, Restart = 1, LogOff = 2, Suspend = 3 };

    // Every system call goes through api, which must outlive the object.
    explicit PowerActions(const PowerApi& api) noexcept : api_(api) {}

    // Whether index names one of the four actions.
    static bool IsAction(int index) noexcept;

    // Carries out the action at index (see Action); any other index does nothing.
    // Shut down and restart let programs that still answer save their work first
    // and give a planned reason. Returns whether the system accepted the request.
    bool CarryOut(int index);

    // Asks the system to shut down, restart or log off as the EWX_ flags say, with
    // the given reason code, after enabling the shutdown privilege on the NT family.
    // True when the request was accepted.
    bool ExitSystem(UINT flags, DWORD reason);

    // Asks the power manager to suspend. False when refused or when the power
    // function is not available.
    bool SuspendSystem(bool hibernate, bool forceCritical, bool disableWakeEvent);

    // The system's error code of the last request that failed (0 when the last
    // request was accepted, when none was made, or when the system gave no code).
    DWORD LastError() const noexcept { return lastError_; }

private:
    void EnableShutdownPrivilege();

    const PowerApi& api_;
    // Kept once found; a failed look-up is tried again on the next request.
    SetSuspendStateProc setSuspendState_ = nullptr;
    DWORD lastError_ = 0;
};

}  // namespace powerdusk
