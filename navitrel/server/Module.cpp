/*
 * Holds the module-wide state: the instance handle, the lock count behind DllCanUnloadNow, one
 * critical section and a cache of class objects. StartModule must run at attach for EndModule to
 * release the cache and delete the section. The section is built by a function-local static on its
 * first use.
 */
#include "server/Module.h"

#include <unknwn.h>

#include "server/ClassFactory.h"
#include "server/ServedClasses.h"
#include "support/Handles.h"

namespace {
HINSTANCE g_instance = nullptr;
volatile LONG g_lockCount = 0;
bool g_started = false;

// Initialised on first use (or at module start); deleted when the module ends.
struct ModuleSection {
    ModuleSection() noexcept { ::InitializeCriticalSection(&section); }
    CRITICAL_SECTION section;
};

// One class object per entry of the class list; the module holds one
// reference to each until it ends.
IClassFactory* g_classObjects[kServedClassCount] = {};
}  // namespace

HINSTANCE ModuleInstance() noexcept {
    // Before an instance is set, falls back to the process's executable.
    return g_instance ? g_instance : ::GetModuleHandleW(nullptr);
}

void SetModuleInstance(HINSTANCE instance) noexcept { g_instance = instance; }

// Both return the new count.
LONG LockModule() noexcept { return ::InterlockedIncrement(&g_lockCount); }

LONG UnlockModule() noexcept { return ::InterlockedDecrement(&g_lockCount); }

LONG ModuleLockCount() noexcept { return g_lockCount; }

CRITICAL_SECTION& ModuleCriticalSection() noexcept {
    // Built once, on the first call from any thread.
    static ModuleSection lock;
    return lock.section;
}

BOOL StartModule(HINSTANCE instance) noexcept {
    SetModuleInstance(instance);
    // Called here so the section exists before any class object is requested.
    ModuleCriticalSection();
    g_started = true;
    return TRUE;
}

void EndModule() noexcept {
    // Only the first EndModule after a start does anything, so the section is never deleted twice.
    if (!g_started) return;
    g_started = false;
    for (IClassFactory*& classObject : g_classObjects) {
        if (classObject) {
            IClassFactory* old = classObject;
            classObject = nullptr;
            old->Release();
        }
    }
    ::DeleteCriticalSection(&ModuleCriticalSection());
}

HRESULT GetModuleClassObject(REFCLSID clsid, REFIID riid, void** ppv) noexcept {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    for (size_t i = 0; i < kServedClassCount; ++i) {
        const ServedClass& served = kServedClasses[i];
        if (!IsEqualCLSID(clsid, *served.clsid)) continue;
        // The lock is taken after a match; creation and the check of the slot happen together.
        CriticalSectionLock lock(ModuleCriticalSection());
        if (!g_classObjects[i]) {
            g_classObjects[i] = ClassFactory::Create(served.createInstance);
            if (!g_classObjects[i]) return E_OUTOFMEMORY;
        }
        return g_classObjects[i]->QueryInterface(riid, ppv);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}
