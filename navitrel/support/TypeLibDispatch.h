// IDispatch of a dual interface driven by the type library embedded in the
// module (resource TYPELIB 1).
#pragma once

#include <windows.h>
#include <oaidl.h>

#include "support/ComPtr.h"

// Loads the module's own type library and gives the type information of the
// interface or class guid.
HRESULT LoadModuleTypeInfo(REFGUID guid, ITypeInfo** out) noexcept;

// Implements the four IDispatch methods of the dual interface Itf from its
// type information; the IUnknown methods come from the object.
template <class Itf>
class TypeLibDispatch : public Itf {
public:
    STDMETHODIMP GetTypeInfoCount(UINT* count) noexcept override {
        if (!count) return E_POINTER;
        *count = 1;
        return S_OK;
    }

    STDMETHODIMP GetTypeInfo(UINT index, LCID, ITypeInfo** out) noexcept override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (index != 0) return DISP_E_BADINDEX;
        HRESULT hr = EnsureTypeInfo();
        if (FAILED(hr)) return hr;
        return typeInfo_.CopyTo(out);
    }

    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                               DISPID* ids) noexcept override {
        HRESULT hr = EnsureTypeInfo();
        if (FAILED(hr)) return hr;
        return typeInfo_->GetIDsOfNames(names, count, ids);
    }

    STDMETHODIMP Invoke(DISPID member, REFIID riid, LCID, WORD flags, DISPPARAMS* params,
                        VARIANT* result, EXCEPINFO* exception, UINT* argError) noexcept override {
        if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
        HRESULT hr = EnsureTypeInfo();
        if (FAILED(hr)) return hr;
        return typeInfo_->Invoke(static_cast<Itf*>(this), member, flags, params, result,
                                 exception, argError);
    }

protected:
    TypeLibDispatch() noexcept = default;
    ~TypeLibDispatch() = default;

private:
    HRESULT EnsureTypeInfo() noexcept {
        if (typeInfo_) return S_OK;
        return LoadModuleTypeInfo(__uuidof(Itf), typeInfo_.Put());
    }

    ComPtr<ITypeInfo> typeInfo_;
};
