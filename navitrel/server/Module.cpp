#include "server/Module.h"

namespace {
HINSTANCE g_instance = nullptr;
volatile LONG g_lockCount = 0;

// Initialised on first use and never deleted: it outlives every user.
struct ModuleSection {
    ModuleSection() noexcept { ::InitializeCriticalSection(&section); }
    CRITICAL_SECTION section;
};
}  // namespace

HINSTANCE ModuleInstance() noexcept {
    return g_instance ? g_instance : ::GetModuleHandleW(nullptr);
}

void SetModuleInstance(HINSTANCE instance) noexcept { g_instance = instance; }

LONG LockModule() noexcept { return ::InterlockedIncrement(&g_lockCount); }

LONG UnlockModule() noexcept { return ::InterlockedDecrement(&g_lockCount); }

LONG ModuleLockCount() noexcept { return g_lockCount; }

CRITICAL_SECTION& ModuleCriticalSection() noexcept {
    static ModuleSection lock;
    return lock.section;
}
