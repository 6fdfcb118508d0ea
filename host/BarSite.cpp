/*
 * Implements the band's site as one reference-counted object that hands out four interface views
 * of itself, with two of them gated by SiteServices flags fixed at creation. GetWindow and Exec
 * act only while a rebar is attached, and QueryService only while the browser is held. Detach
 * clears both, so a band that keeps the site after its frame is gone gets E_FAIL from GetWindow
 * and QueryService, and Exec becomes a no-op returning S_OK.
 */
#include "BarSite.h"

#include <shlguid.h>
#include <new>

namespace host {

BarSite* BarSite::Create(HWND rebar, IServiceProvider* browser, const SiteServices& services) noexcept {
    return new (std::nothrow) BarSite(rebar, browser, services);
}

void BarSite::Detach() noexcept {
    rebar_ = nullptr;
    browser_.Reset();
}

STDMETHODIMP BarSite::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // IUnknown, IOleWindow and IOleCommandTarget are answered unconditionally; IInputObjectSite
    // and IServiceProvider only when the matching SiteServices flag is set, so a band can be given
    // a site without them.
    if (riid == IID_IUnknown || riid == IID_IOleWindow) {
        *ppv = static_cast<IOleWindow*>(this);
    } else if (riid == IID_IInputObjectSite && services_.inputObjectSite) {
        *ppv = static_cast<IInputObjectSite*>(this);
    } else if (riid == IID_IServiceProvider && services_.serviceProvider) {
        *ppv = static_cast<IServiceProvider*>(this);
    } else if (riid == IID_IOleCommandTarget) {
        *ppv = static_cast<IOleCommandTarget*>(this);
    } else {
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) BarSite::AddRef() { return ++refs_; }

STDMETHODIMP_(ULONG) BarSite::Release() {
    ULONG refs = --refs_;
    // The object deletes itself at zero; the reference Create hands out counts like any other.
    if (refs == 0) delete this;
    return refs;
}

STDMETHODIMP BarSite::GetWindow(HWND* out) {
    if (!out) return E_INVALIDARG;
    *out = rebar_;
    return rebar_ ? S_OK : E_FAIL;
}

STDMETHODIMP BarSite::ContextSensitiveHelp(BOOL) { return S_OK; }

STDMETHODIMP BarSite::OnFocusChangeIS(IUnknown*, BOOL) {
    ++focusChanges_;
    return S_OK;
}

// SID_STopLevelBrowser gives the browser's own provider, which answers
// SID_SWebBrowserApp. When the browser is to be withheld, the site stands in as
// the top-level provider and refuses SID_SWebBrowserApp itself.
STDMETHODIMP BarSite::QueryService(REFGUID service, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!browser_) return E_FAIL;
    if (service == SID_STopLevelBrowser) {
        if (!services_.topLevelBrowser) return E_NOINTERFACE;
        if (!services_.webBrowserApp) return QueryInterface(riid, ppv);
        return browser_->QueryService(service, riid, ppv);
    }
    if (service == SID_SWebBrowserApp) {
        if (!services_.webBrowserApp) return E_NOINTERFACE;
        return browser_->QueryService(service, riid, ppv);
    }
    return E_NOINTERFACE;
}

STDMETHODIMP BarSite::QueryStatus(const GUID*, ULONG, OLECMD*, OLECMDTEXT*) { return OLECMDERR_E_UNKNOWNGROUP; }

STDMETHODIMP BarSite::Exec(const GUID* group, DWORD id, DWORD, VARIANT*, VARIANT*) {
    if (!group || *group != CGID_DeskBand) return OLECMDERR_E_UNKNOWNGROUP;
    if (id != DBID_BANDINFOCHANGED) return OLECMDERR_E_NOTSUPPORTED;
    // SendMessage, not PostMessage, so the frame has reread the band's sizes before Exec returns
    // to the band.
    if (rebar_) ::SendMessageW(rebar_, kBandInfoChanged, 0, 0);
    return S_OK;
}

}  // namespace host
