// The site the dock hands to the band: IOleWindow (GetWindow gives the dock
// window, the parent of the bar window), IInputObjectSite, IServiceProvider,
// through which SID_STopLevelBrowser and SID_SWebBrowserApp reach the dock's
// browser object, and IOleCommandTarget, through which the band says its
// band info (title, sizes) changed.
#pragma once

#include <windows.h>
#include <docobj.h>
#include <oleidl.h>
#include <servprov.h>
#include <shobjidl.h>

#include "support/ComObject.h"
#include "support/ComPtr.h"

namespace dock {

class DockSite final
    : public ComObject<DockSite, IOleWindow, IInputObjectSite, IServiceProvider, IOleCommandTarget> {
public:
    static const InterfaceTable kInterfaces;
    // Sent to the dock window when the band's band info changed.
    static constexpr UINT kBandInfoChangedMessage = WM_APP + 0x44;

    static HRESULT Create(HWND window, IServiceProvider* browser, ComPtr<DockSite>& out) noexcept;
    // The dock is closing: GetWindow fails and the browser is let go.
    void Detach() noexcept;

    // IOleWindow
    STDMETHODIMP GetWindow(HWND* out) noexcept override;
    STDMETHODIMP ContextSensitiveHelp(BOOL enter) noexcept override;
    // IInputObjectSite: the dock keeps no focus state of its own.
    STDMETHODIMP OnFocusChangeIS(IUnknown* object, BOOL focus) noexcept override;
    // IServiceProvider
    STDMETHODIMP QueryService(REFGUID service, REFIID riid, void** ppv) noexcept override;
    // IOleCommandTarget: only the desk band group's "band info changed".
    STDMETHODIMP QueryStatus(const GUID* group, ULONG count, OLECMD* commands, OLECMDTEXT* text) noexcept override;
    STDMETHODIMP Exec(const GUID* group, DWORD id, DWORD option, VARIANT* in, VARIANT* out) noexcept override;

    DockSite() noexcept = default;

private:
    HWND window_ = nullptr;
    ComPtr<IServiceProvider> browser_;
};

}  // namespace dock
