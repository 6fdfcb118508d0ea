/*
 * Binds the power actions' system calls to the real Windows functions.
 */
#include "PowerApi.h"

#include "ResolveProcedure.h"

namespace powerdusk {

DWORD SystemPlatformId() {
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof(version);
    // Returns 0 on failure, which PowerActions never takes for the NT family.
    if (!::GetVersionExW(&version)) return 0;
    return version.dwPlatformId;
}

const PowerApi& SystemPowerApi() {
    static const PowerApi api{
        ::OpenProcessToken,
        ::LookupPrivilegeValueW,
        ::AdjustTokenPrivileges,
        ::ExitWindowsEx,
        ResolveProcedure,
        SystemPlatformId,
    };
    return api;
}

}  // namespace powerdusk
