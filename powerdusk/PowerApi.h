// The system calls behind the power actions, as one table of function pointers.
// The program uses the table of the real functions; the actions never call the
// system any other way.
#pragma once

#include <windows.h>

namespace powerdusk {

// SetSuspendState of POWRPROF.dll.
using SetSuspendStateProc = BOOLEAN(WINAPI*)(BOOLEAN hibernate, BOOLEAN forceCritical,
                                             BOOLEAN disableWakeEvent);

struct PowerApi {
    BOOL(WINAPI* openProcessToken)(HANDLE process, DWORD access, PHANDLE token);
    BOOL(WINAPI* lookupPrivilegeValue)(LPCWSTR systemName, LPCWSTR name, PLUID luid);
    BOOL(WINAPI* adjustTokenPrivileges)(HANDLE token, BOOL disableAll, PTOKEN_PRIVILEGES newState,
                                        DWORD bufferLength, PTOKEN_PRIVILEGES previousState,
                                        PDWORD returnLength);
    BOOL(WINAPI* exitWindowsEx)(UINT flags, DWORD reason);
    // Finds an export of a system library (see ResolveProcedure).
    FARPROC (*resolveProcedure)(const wchar_t* moduleName, const char* procedureName);
    // The platform identifier of the running system (VER_PLATFORM_WIN32_NT on the NT family).
    DWORD (*platformId)();
};

// The table of the real system functions.
const PowerApi& SystemPowerApi();

// The platform identifier reported by GetVersionExW.
DWORD SystemPlatformId();

}  // namespace powerdusk
