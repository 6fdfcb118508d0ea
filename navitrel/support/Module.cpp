#include "support/Module.h"

namespace {
HINSTANCE g_instance = nullptr;
volatile LONG g_lockCount = 0;
bool g_started = false;

// Made on first use (at the latest when the module starts); deleted when the
// module ends.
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

BOOL StartModule(HINSTANCE instance) noexcept {
    SetModuleInstance(instance);
    ModuleCriticalSection();
    g_started = true;
    return TRUE;
}

void EndModule() noexcept {
    if (!g_started) return;
    g_started = false;
    ::DeleteCriticalSection(&ModuleCriticalSection());
}
