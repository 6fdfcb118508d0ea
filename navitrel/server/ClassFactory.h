// The class object of one served class: makes plain and aggregated instances.
#pragma once

#include <windows.h>
#include <unknwn.h>

using CreateInstanceFunction = HRESULT (*)(IUnknown* outer, REFIID riid, void** ppv);

class ClassFactory final : public IClassFactory {
public:
    // A new class object holding one reference: the module's own, kept in the
    // module's cache. Null when memory runs out.
    static ClassFactory* Create(CreateInstanceFunction create) noexcept;

    ClassFactory(const ClassFactory&) = delete;
    ClassFactory& operator=(const ClassFactory&) = delete;

    // IUnknown. References beyond the module's own hold the module lock once:
    // it is raised when the count goes from 1 to 2 and lowered at 2 -> 1.
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) noexcept override;
    STDMETHODIMP_(ULONG) AddRef() noexcept override;
    STDMETHODIMP_(ULONG) Release() noexcept override;

    // IClassFactory
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) noexcept override;
    STDMETHODIMP LockServer(BOOL lock) noexcept override;

private:
    explicit ClassFactory(CreateInstanceFunction create) noexcept : create_(create) {}
    ~ClassFactory() = default;

    // Class objects are shared by every thread of the process.
    volatile LONG refs_ = 1;
    CreateInstanceFunction create_;
};
