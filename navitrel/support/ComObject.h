// The small COM layer of navitrel: a base for COM classes that answer from an
// interface table, count references in apartment style, can be aggregated and
// hold the module lock for their whole life.
//
//   class Foo final : public ComObject<Foo, IFoo, IBar> {
//   public:
//       static const InterfaceTable kInterfaces;
//       ...
//   };
//   const InterfaceEntry kFooInterfaces[] = {INTERFACE_ENTRY(Foo, IFoo), INTERFACE_ENTRY(Foo, IBar)};
//   const InterfaceTable Foo::kInterfaces{kFooInterfaces};
//   Foo::CreateInstance(outer, riid, ppv);
#pragma once

#include <windows.h>
#include <unknwn.h>
#include <iterator>
#include <new>

#include "support/Module.h"
#include "support/InterfaceTable.h"

// State shared by every COM object: the reference count, the controlling
// unknown of an aggregate and the non-delegating inner unknown.
class ComObjectRoot {
public:
    ComObjectRoot(const ComObjectRoot&) = delete;
    ComObjectRoot& operator=(const ComObjectRoot&) = delete;

protected:
    ComObjectRoot() noexcept : inner_(this) { LockModule(); }
    virtual ~ComObjectRoot() { UnlockModule(); }

    // Looks riid up in the object's own interface table.
    virtual HRESULT InternalQueryInterface(REFIID riid, void** ppv) noexcept = 0;

    // Apartment model: every call comes on the object's own thread, so the
    // count is a plain integer.
    ULONG InternalAddRef() noexcept { return ++refs_; }
    ULONG InternalRelease() noexcept {
        ULONG refs = --refs_;
        if (refs == 0) delete this;
        return refs;
    }

    // The IUnknown that every interface of the object delegates to: the outer
    // object's when aggregated, else the object's own.
    HRESULT ControllingQueryInterface(REFIID riid, void** ppv) noexcept {
        if (outer_) return outer_->QueryInterface(riid, ppv);
        return InternalQueryInterface(riid, ppv);
    }
    ULONG ControllingAddRef() noexcept { return outer_ ? outer_->AddRef() : InternalAddRef(); }
    ULONG ControllingRelease() noexcept { return outer_ ? outer_->Release() : InternalRelease(); }

    // Creation: binds the object to its outer unknown (null when not
    // aggregated) and hands out riid; a failed request destroys the object.
    HRESULT Attach(IUnknown* outer, REFIID riid, void** ppv) noexcept {
        outer_ = outer;
        inner_.AddRef();
        HRESULT hr = outer_ ? inner_.QueryInterface(riid, ppv) : InternalQueryInterface(riid, ppv);
        inner_.Release();
        return hr;
    }

private:
    // The non-delegating IUnknown an aggregating object holds: it answers
    // IID_IUnknown with itself and counts the inner object's own references.
    class InnerUnknown final : public IUnknown {
    public:
        explicit InnerUnknown(ComObjectRoot* owner) noexcept : owner_(owner) {}
        STDMETHODIMP QueryInterface(REFIID riid, void** ppv) noexcept override {
            if (!ppv) return E_POINTER;
            *ppv = nullptr;
            if (IsEqualIID(riid, IID_IUnknown)) {
                *ppv = static_cast<IUnknown*>(this);
                AddRef();
                return S_OK;
            }
            return owner_->InternalQueryInterface(riid, ppv);
        }
        STDMETHODIMP_(ULONG) AddRef() noexcept override { return owner_->InternalAddRef(); }
        STDMETHODIMP_(ULONG) Release() noexcept override { return owner_->InternalRelease(); }

    private:
        ComObjectRoot* owner_;
    };

    ULONG refs_ = 0;
    IUnknown* outer_ = nullptr;  // not counted: the outer object owns us
    InnerUnknown inner_;
};

// Base of a COM class T that implements Interfaces. T declares
//   static const InterfaceTable kInterfaces;
// made from its entries in the order QueryInterface looks them up (the first one answers IUnknown).
template <class T, class... Interfaces>
class ComObject : public ComObjectRoot, public Interfaces... {
public:
    // Class-factory creation: E_POINTER for a null ppv (else *ppv is cleared
    // first); with an outer object only IID_IUnknown may be asked for;
    // E_OUTOFMEMORY when the object cannot be allocated; an object whose
    // QueryInterface fails is destroyed again.
    static HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) noexcept {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (outer && !IsEqualIID(riid, IID_IUnknown)) return CLASS_E_NOAGGREGATION;
        T* object = nullptr;
        try {
            object = new (std::nothrow) T();
        } catch (...) {
            return E_OUTOFMEMORY;
        }
        if (!object) return E_OUTOFMEMORY;
        return object->Attach(outer, riid, ppv);
    }

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) noexcept override {
        return ControllingQueryInterface(riid, ppv);
    }
    STDMETHODIMP_(ULONG) AddRef() noexcept override { return ControllingAddRef(); }
    STDMETHODIMP_(ULONG) Release() noexcept override { return ControllingRelease(); }

protected:
    ComObject() noexcept = default;

    HRESULT InternalQueryInterface(REFIID riid, void** ppv) noexcept override {
        return QueryInterfaceFromTable(static_cast<T*>(this), T::kInterfaces.entries, T::kInterfaces.count,
                                       riid, ppv);
    }
};
