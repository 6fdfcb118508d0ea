/*
 * Implements the site the band is placed in: it gives the band its window, takes focus notices and
 * band commands, and forwards service requests to the dock's browser. A band-info change from the
 * band becomes a synchronous message to the dock window. Detach clears the window and releases the
 * browser, so later calls fail or do nothing.
 */
#include "DockSite.h"

#include <shlguid.h>

namespace dock {

const InterfaceEntry kDockSiteInterfaces[] = {
    INTERFACE_ENTRY_IID(DockSite, IID_IOleWindow, IOleWindow),
    INTERFACE_ENTRY_IID(DockSite, IID_IInputObjectSite, IInputObjectSite),
    INTERFACE_ENTRY_IID(DockSite, IID_IServiceProvider, IServiceProvider),
    INTERFACE_ENTRY_IID(DockSite, IID_IOleCommandTarget, IOleCommandTarget),
};
const InterfaceTable DockSite::kInterfaces{kDockSiteInterfaces};

HRESULT DockSite::Create(HWND window, IServiceProvider* browser, ComPtr<DockSite>& out) noexcept {
    out.Reset();
    ComPtr<IOleWindow> made;
    HRESULT hr = CreateInstance(nullptr, IID_IOleWindow, made.PutVoid());
    if (FAILED(hr)) return hr;
    auto* site = static_cast<DockSite*>(made.Get());
    site->window_ = window;
    // The site holds the browser's service provider until Detach.
    site->browser_ = ComPtr<IServiceProvider>(browser);
    out = ComPtr<DockSite>(site);
    return S_OK;
}

void DockSite::Detach() noexcept {
    window_ = nullptr;
    browser_.Reset();
}

STDMETHODIMP DockSite::GetWindow(HWND* out) noexcept {
    if (!out) return E_INVALIDARG;
    *out = window_;
    // After Detach it answers E_FAIL with *out null.
    return window_ ? S_OK : E_FAIL;
}

STDMETHODIMP DockSite::ContextSensitiveHelp(BOOL) noexcept { return S_OK; }

// Focus changes are accepted and ignored.
STDMETHODIMP DockSite::OnFocusChangeIS(IUnknown*, BOOL) noexcept { return S_OK; }

STDMETHODIMP DockSite::QueryStatus(const GUID*, ULONG, OLECMD*, OLECMDTEXT*) noexcept {
    return OLECMDERR_E_UNKNOWNGROUP;
}

// The dock reads the band info again: the title it shows and the width it claims.
STDMETHODIMP DockSite::Exec(const GUID* group, DWORD id, DWORD, VARIANT*, VARIANT*) noexcept {
    // Only CGID_DeskBand's DBID_BANDINFOCHANGED is handled; SendMessageW runs the dock's handler
    // before Exec returns.
    if (!group || !IsEqualGUID(*group, CGID_DeskBand)) return OLECMDERR_E_UNKNOWNGROUP;
    if (id != DBID_BANDINFOCHANGED) return OLECMDERR_E_NOTSUPPORTED;
    if (window_) ::SendMessageW(window_, kBandInfoChangedMessage, 0, 0);
    return S_OK;
}

// The dock's browser is both the top-level browser and the web browser
// application: it answers both services itself.
STDMETHODIMP DockSite::QueryService(REFGUID service, REFIID riid, void** ppv) noexcept {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // After Detach every service request fails with E_FAIL.
    if (!browser_) return E_FAIL;
    if (service == SID_STopLevelBrowser || service == SID_SWebBrowserApp)
        return browser_->QueryService(service, riid, ppv);
    return E_NOINTERFACE;
}

}  // namespace dock
