// The site a hosted band gets: IOleWindow (GetWindow gives the rebar, the
// parent of the band's window), IInputObjectSite, IServiceProvider, through
// which SID_STopLevelBrowser and SID_SWebBrowserApp reach the browser, and
// IOleCommandTarget, through which the band says its sizes changed
// (CGID_DeskBand, DBID_BANDINFOCHANGED): the rebar is then sent
// kBandInfoChanged and the frame reads the band's sizes again.
#pragma once

#include <windows.h>
#include <docobj.h>
#include <oleidl.h>
#include <servprov.h>
#include <shobjidl.h>
#include "SiteServices.h"
#include "support/ComPtr.h"

namespace host {

class BarSite final : public IOleWindow, public IInputObjectSite, public IServiceProvider, public IOleCommandTarget {
public:
    static constexpr UINT kBandInfoChanged = WM_APP + 0x7A1;
    // Made with one reference, owned by the caller.
    static BarSite* Create(HWND rebar, IServiceProvider* browser, const SiteServices& services) noexcept;
    // The frame is gone: GetWindow fails and the browser is let go.
    void Detach() noexcept;
    // Focus changes reported by the band, for tests.
    int FocusChanges() const noexcept { return focusChanges_; }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    // IOleWindow
    STDMETHODIMP GetWindow(HWND* out) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL enter) override;

    // IInputObjectSite
    STDMETHODIMP OnFocusChangeIS(IUnknown* object, BOOL focus) override;

    // IServiceProvider
    STDMETHODIMP QueryService(REFGUID service, REFIID riid, void** ppv) override;

    // IOleCommandTarget
    STDMETHODIMP QueryStatus(const GUID* group, ULONG count, OLECMD* commands, OLECMDTEXT* text) override;
    STDMETHODIMP Exec(const GUID* group, DWORD id, DWORD option, VARIANT* in, VARIANT* out) override;

private:
    BarSite(HWND rebar, IServiceProvider* browser, const SiteServices& services) noexcept
        : rebar_(rebar), browser_(browser), services_(services) {}
    ~BarSite() = default;

    LONG refs_ = 1;
    HWND rebar_;
    ComPtr<IServiceProvider> browser_;
    SiteServices services_;
    int focusChanges_ = 0;
};

}  // namespace host
