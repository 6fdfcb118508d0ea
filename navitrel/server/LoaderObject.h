// The browser helper object that opens the bar in new Explorer folder windows:
// coclass Loader. It keeps nothing: all its work is the one SetSite call.
#pragma once

#include <windows.h>
#include <ocidl.h>

#include "Navitrel_h.h"
#include "support/ComObject.h"
#include "support/ComPtr.h"
#include "support/TypeLibDispatch.h"

class LoaderObject final
    : public ComObject<LoaderObject, TypeLibDispatch<ILoader>, IObjectWithSite> {
public:
    // QueryInterface order; IUnknown is answered with the first entry.
    static const InterfaceTable kInterfaces;

    LoaderObject() noexcept;
    ~LoaderObject() override;

    // IObjectWithSite. SetSite asks a "CabinetWClass" browser to show the bar
    // when DefaultLoad says so (S_OK), else E_FAIL; the site is never kept.
    STDMETHODIMP SetSite(IUnknown* site) noexcept override;
    STDMETHODIMP GetSite(REFIID riid, void** out) noexcept override;

private:
    // Stays null: SetSite never stores its argument.
    ComPtr<IUnknown> site_;
};
