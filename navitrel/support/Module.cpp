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

// Never below zero: an unbalanced unlock would otherwise keep DllCanUnloadNow
// from ever answering S_OK again.
LONG UnlockModule() noexcept {
    LONG count = g_lockCount;
    while (count > 0) {
        const LONG seen = ::InterlockedCompareExchange(&g_lockCount, count - 1, count);
        if (seen == count) return count - 1;
        count = seen;
    }
    return 0;
}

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
