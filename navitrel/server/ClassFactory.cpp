/*
 * Implements the class object of one served class. Its reference count starts at 1 for the
 * module's cache, and the module lock is held only while outside references exist. LockServer
 * calls from every class object share one global count, so an unmatched unlock never lowers the
 * module lock. CreateInstance runs the class's creation function inside ComEntry.
 */
#include "server/ClassFactory.h"

#include <new>

#include "support/EntryFirewall.h"
#include "support/Module.h"

namespace {
// Outstanding LockServer(TRUE) calls of all class objects together. An
// unlock without a lock to match is ignored, so that it cannot take away the
// lock held for a live instance.
volatile LONG g_serverLocks = 0;

// Takes one outstanding lock only when there is one. If another thread changes the count between
// read and exchange, the loop retries with the value seen; for example 2 becomes 1 by the time of
// the exchange, so the next try goes from 1 to 0.
bool TakeServerLock() noexcept {
    LONG count = g_serverLocks;
    while (count > 0) {
        const LONG seen = ::InterlockedCompareExchange(&g_serverLocks, count - 1, count);
        if (seen == count) return true;
        count = seen;
    }
    return false;
}
}  // namespace

ClassFactory* ClassFactory::Create(CreateInstanceFunction create) noexcept {
    return new (std::nothrow) ClassFactory(create);
}

STDMETHODIMP ClassFactory::QueryInterface(REFIID riid, void** ppv) noexcept {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IClassFactory)) return E_NOINTERFACE;
    *ppv = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) ClassFactory::AddRef() noexcept {
    LONG refs = ::InterlockedIncrement(&refs_);
    // Going from 1 to 2 is the first reference beyond the cache's own.
    if (refs == 2) LockModule();
    return static_cast<ULONG>(refs);
}

STDMETHODIMP_(ULONG) ClassFactory::Release() noexcept {
    LONG refs = ::InterlockedDecrement(&refs_);
    // Going back to 1 leaves only the cache's reference. The object is deleted only when the cache
    // lets go as well.
    if (refs == 1) UnlockModule();
    if (refs == 0) delete this;
    return static_cast<ULONG>(refs);
}

STDMETHODIMP ClassFactory::CreateInstance(IUnknown* outer, REFIID riid, void** ppv) noexcept {
    return ComEntry([&] { return create_(outer, riid, ppv); });
}

STDMETHODIMP ClassFactory::LockServer(BOOL lock) noexcept {
    if (lock) {
        ::InterlockedIncrement(&g_serverLocks);
        LockModule();
    } else if (TakeServerLock()) {
        UnlockModule();
    }
    return S_OK;
}
