#include "PowerActions.h"

#include "HandleOwners.h"

namespace powerdusk {
namespace {

const wchar_t kPowerLibrary[] = L"POWRPROF.dll";
const char kSetSuspendState[] = "SetSuspendState";

// Shut down and restart ask running programs to close, so that they can still
// ask to save their documents; only a program that does not answer is ended.
const UINT kShutDownFlags = EWX_POWEROFF | EWX_FORCEIFHUNG;
const UINT kRestartFlags = EWX_REBOOT | EWX_FORCEIFHUNG;
// The user chose to end the session: "Other (Planned)".
const DWORD kPlannedReason =
    SHTDN_REASON_FLAG_PLANNED | SHTDN_REASON_MAJOR_OTHER | SHTDN_REASON_MINOR_OTHER;

// A Boolean as the power function takes it: true with all bits set.
BOOLEAN PowerFlag(bool value) { return value ? static_cast<BOOLEAN>(0xFF) : 0; }

}  // namespace

bool PowerActions::IsAction(int index) noexcept { return index >= ShutDown && index <= Suspend; }

bool PowerActions::CarryOut(int index) {
    switch (index) {
    case ShutDown: return ExitSystem(kShutDownFlags, kPlannedReason);
    case Restart: return ExitSystem(kRestartFlags, kPlannedReason);
    case LogOff: return ExitSystem(EWX_LOGOFF, 0);
    case Suspend: return SuspendSystem(true, false, false);
    default:
        lastError_ = ERROR_SUCCESS;
        return false;
    }
}

bool PowerActions::ExitSystem(UINT flags, DWORD reason) {
    if (api_.platformId() == VER_PLATFORM_WIN32_NT) EnableShutdownPrivilege();
    ::SetLastError(ERROR_SUCCESS);
    bool accepted = api_.exitWindowsEx(flags, reason) != FALSE;
    lastError_ = accepted ? ERROR_SUCCESS : ::GetLastError();
    return accepted;
}

// Enables "SeShutdownPrivilege" in the process token. Whether the adjustment took
// effect is not examined: the exit request itself tells.
void PowerActions::EnableShutdownPrivilege() {
    UniqueKernelHandle token;
    if (!api_.openProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY,
                               token.Put()))
        return;
    TOKEN_PRIVILEGES privileges{};
    if (!api_.lookupPrivilegeValue(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid))
        return;
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    TOKEN_PRIVILEGES previous{};
    DWORD previousLength = 0;
    api_.adjustTokenPrivileges(token.Get(), FALSE, &privileges, sizeof(previous), &previous,
                               &previousLength);
}

bool PowerActions::SuspendSystem(bool hibernate, bool forceCritical, bool disableWakeEvent) {
    if (!setSuspendState_) {
        ::SetLastError(ERROR_SUCCESS);
        setSuspendState_ = reinterpret_cast<SetSuspendStateProc>(
            reinterpret_cast<void*>(api_.resolveProcedure(kPowerLibrary, kSetSuspendState)));
    }
    if (!setSuspendState_) {
        lastError_ = ::GetLastError();
        return false;
    }
    ::SetLastError(ERROR_SUCCESS);
    bool accepted = setSuspendState_(PowerFlag(hibernate), PowerFlag(forceCritical),
                                     PowerFlag(disableWakeEvent)) != 0;
    lastError_ = accepted ? ERROR_SUCCESS : ::GetLastError();
    return accepted;
}

}  // namespace powerdusk
