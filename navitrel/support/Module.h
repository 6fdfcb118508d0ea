// Process-wide state of navitrel.dll: the module handle, the lock count and the
// module's critical section.
#pragma once

#include <windows.h>

// The module that holds navitrel's resources and window classes. Set by DllMain;
// a test program that links the code directly sets its own module here.
HINSTANCE ModuleInstance() noexcept;
void SetModuleInstance(HINSTANCE instance) noexcept;

// Lock count of the server: raised by every live instance, LockServer(TRUE)
// and referenced class objects. DllCanUnloadNow answers S_OK only at zero.
// UnlockModule never takes the count below zero; both return the new count.
LONG LockModule() noexcept;
LONG UnlockModule() noexcept;
LONG ModuleLockCount() noexcept;

// The module's global lock: guards the little process-wide state that is not
// a counter (caches and one-time results). Hold it with CriticalSectionLock.
CRITICAL_SECTION& ModuleCriticalSection() noexcept;

// Start of the module (DLL_PROCESS_ATTACH): the module handle and the critical
// section. FALSE when the module cannot be set up.
BOOL StartModule(HINSTANCE instance) noexcept;
// End of the module (DLL_PROCESS_DETACH, after the class objects are let go):
// deletes the critical section.
void EndModule() noexcept;
