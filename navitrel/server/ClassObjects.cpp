/*
 * Maps a CLSID to its index in the class list. The class object for that index is made on first
 * request and cached, and the caller gets the interface it asked for. ReleaseClassObjects drops
 * the cache's references.
 */
#include "server/ClassObjects.h"

#include <unknwn.h>

#include "server/ClassFactory.h"
#include "support/Module.h"
#include "server/ServedClasses.h"
#include "support/Handles.h"

namespace {
// One class object per entry of the class list; the module holds one
// reference to each.
IClassFactory* g_classObjects[kServedClassCount] = {};
}  // namespace

HRESULT GetModuleClassObject(REFCLSID clsid, REFIID riid, void** ppv) noexcept {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    for (size_t i = 0; i < kServedClassCount; ++i) {
        const ServedClass& served = kServedClasses[i];
        if (!IsEqualCLSID(clsid, *served.clsid)) continue;
        // The lock is taken only after a match, so the check and the creation happen together. Two
        // threads asking at once share one object.
        CriticalSectionLock lock(ModuleCriticalSection());
        if (!g_classObjects[i]) {
            g_classObjects[i] = ClassFactory::Create(served.createInstance);
            if (!g_classObjects[i]) return E_OUTOFMEMORY;
        }
        // QueryInterface adds the caller's reference, taking the count to 2 and raising the module
        // lock. An unsupported riid still leaves the object cached.
        return g_classObjects[i]->QueryInterface(riid, ppv);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

void ReleaseClassObjects() noexcept {
    for (IClassFactory*& classObject : g_classObjects) {
        if (classObject) {
            IClassFactory* old = classObject;
            // The slot is cleared before Release, which may delete the object, so the slot never
            // points at a freed object.
            classObject = nullptr;
            old->Release();
        }
    }
}
