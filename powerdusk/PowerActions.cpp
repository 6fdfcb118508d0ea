#include "PowerActions.h"

#include "HandleOwners.h"

namespace powerdusk {
namespace {

const wchar_t kPowerLibrary[] = L"POWRPROF.dll";
const char kSetSuspendState[] = "SetSuspendState";

// A Boolean as the power function takes it: true with all bits set.
BOOLEAN PowerFlag(bool value) { return value ? static_cast<BOOLEAN>(0xFF) : 0; }

}  // namespace

bool PowerActions::CarryOut(int index) {
    switch (index) {
    case ShutDown: return ExitSystem(EWX_POWEROFF | EWX_FORCE);
    case Restart: return ExitSystem(EWX_REBOOT | EWX_FORCE);
    case LogOff: return ExitSystem(EWX_LOGOFF);
    case Suspend: return SuspendSystem(true, false, false);
    default: return false;
    }
}

bool PowerActions::ExitSystem(UINT flags) {
    if (api_.platformId() == VER_PLATFORM_WIN32_NT) EnableShutdownPrivilege();
    return api_.exitWindowsEx(flags, 0) != FALSE;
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
        setSuspendState_ = reinterpret_cast<SetSuspendStateProc>(
            reinterpret_cast<void*>(api_.resolveProcedure(kPowerLibrary, kSetSuspendState)));
    }
    if (!setSuspendState_) return false;
    return setSuspendState_(PowerFlag(hibernate), PowerFlag(forceCritical),
                            PowerFlag(disableWakeEvent)) != 0;
}

}  // namespace powerdusk
