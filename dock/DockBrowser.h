// The dock's browser object: what the band reaches as "the browser" through
// its site. get_HWND gives the dock window, ShowBrowserBar(FALSE) for the
// band closes the dock, Navigate/Navigate2 open a location in the shell;
// every other IWebBrowser2 member answers E_NOTIMPL. As a service provider it
// answers SID_STopLevelBrowser and SID_SWebBrowserApp with itself.
#pragma once

#include <windows.h>
#include <exdisp.h>
#include <servprov.h>

#include "support/ComObject.h"
#include "support/ComPtr.h"

namespace dock {

// What the browser asks of the dock.
class DockBrowserHost {
public:
    // The window the band receives from get_HWND. OpenLocation also uses it as owner of shell
    // windows; it may be null.
    virtual HWND HostWindow() const noexcept = 0;
    // The band asked to be hidden: the dock closes once the band's call is over.
    virtual void RequestClose() noexcept = 0;

protected:
    // A protected, non-virtual destructor: the browser never deletes its host. host_ is a raw
    // pointer, so a host that ends before the browser must first clear it with Detach.
    ~DockBrowserHost() = default;
};

// The class is final; the ComObject base takes the derived type and the two interfaces it
// implements. kInterfaces lists the IIDs it answers.
class DockBrowser final : public ComObject<DockBrowser, IWebBrowser2, IServiceProvider> {
public:
    // Defined beside the methods: IWebBrowser2 for itself and for its three base interfaces, plus
    // IServiceProvider.
    static const InterfaceTable kInterfaces;

    // out is reset first and stays empty on failure. A null host is accepted, but then get_HWND,
    // ShowBrowserBar and Quit fail. bandClsid is what ShowBrowserBar compares against.
    static HRESULT Create(DockBrowserHost* host, const CLSID& bandClsid, ComPtr<DockBrowser>& out) noexcept;
    // The dock is closing: nothing reaches it any more.
    void Detach() noexcept { host_ = nullptr; }

    // An object made this way, and not through Create, has no host and a zero band CLSID, so every
    // member that needs either one fails.
    DockBrowser() noexcept = default;

    // IServiceProvider
    STDMETHODIMP QueryService(REFGUID service, REFIID riid, void** ppv) noexcept override;

    // IDispatch
    STDMETHODIMP GetTypeInfoCount(UINT* count) noexcept override;
    // Like GetTypeInfoCount, the rest of IDispatch answers E_NOTIMPL, so late-bound calls through
    // Invoke never reach the members below.
    STDMETHODIMP GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) noexcept override;
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) noexcept override;
    STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* excep, UINT* argErr) noexcept override;

    // IWebBrowser
    STDMETHODIMP GoBack() noexcept override;
    STDMETHODIMP GoForward() noexcept override;
    STDMETHODIMP GoHome() noexcept override;
    STDMETHODIMP GoSearch() noexcept override;
    // flags, target, postData and headers are ignored: the location is only handed to the shell.
    STDMETHODIMP Navigate(BSTR url, VARIANT* flags, VARIANT* target, VARIANT* postData, VARIANT* headers) noexcept override;
    STDMETHODIMP Refresh() noexcept override;
    STDMETHODIMP Refresh2(VARIANT* level) noexcept override;
    STDMETHODIMP Stop() noexcept override;
    // The object has no parent, document or geometry, so these getters and setters all answer
    // E_NOTIMPL.
    STDMETHODIMP get_Application(IDispatch** out) noexcept override;
    STDMETHODIMP get_Parent(IDispatch** out) noexcept override;
    STDMETHODIMP get_Container(IDispatch** out) noexcept override;
    STDMETHODIMP get_Document(IDispatch** out) noexcept override;
    STDMETHODIMP get_TopLevelContainer(VARIANT_BOOL* out) noexcept override;
    STDMETHODIMP get_Type(BSTR* out) noexcept override;
    STDMETHODIMP get_Left(LONG* out) noexcept override;
    STDMETHODIMP put_Left(LONG value) noexcept override;
    STDMETHODIMP get_Top(LONG* out) noexcept override;
    STDMETHODIMP put_Top(LONG value) noexcept override;
    STDMETHODIMP get_Width(LONG* out) noexcept override;
    STDMETHODIMP put_Width(LONG value) noexcept override;
    STDMETHODIMP get_Height(LONG* out) noexcept override;
    STDMETHODIMP put_Height(LONG value) noexcept override;
    STDMETHODIMP get_LocationName(BSTR* out) noexcept override;
    STDMETHODIMP get_LocationURL(BSTR* out) noexcept override;
    STDMETHODIMP get_Busy(VARIANT_BOOL* out) noexcept override;

    // IWebBrowserApp
    STDMETHODIMP Quit() noexcept override;
    STDMETHODIMP ClientToWindow(int* cx, int* cy) noexcept override;
    STDMETHODIMP PutProperty(BSTR name, VARIANT value) noexcept override;
    STDMETHODIMP GetProperty(BSTR name, VARIANT* value) noexcept override;
    STDMETHODIMP get_Name(BSTR* out) noexcept override;
    // Of the properties, this is the only one that answers, with the host's window.
    STDMETHODIMP get_HWND(SHANDLE_PTR* out) noexcept override;
    STDMETHODIMP get_FullName(BSTR* out) noexcept override;
    STDMETHODIMP get_Path(BSTR* out) noexcept override;
    STDMETHODIMP get_Visible(VARIANT_BOOL* out) noexcept override;
    STDMETHODIMP put_Visible(VARIANT_BOOL value) noexcept override;
    STDMETHODIMP get_StatusBar(VARIANT_BOOL* out) noexcept override;
    STDMETHODIMP put_StatusBar(VARIANT_BOOL value) noexcept override;
    STDMETHODIMP get_StatusText(BSTR* out) noexcept override;
    STDMETHODIMP put_StatusText(BSTR value) noexcept override;
    STDMETHODIMP get_ToolBar(int* out) noexcept override;
    STDMETHODIMP put_ToolBar(int value) noexcept override;
    STDMETHODIMP get_MenuBar(VARIANT_BOOL* out) noexcept override;
    STDMETHODIMP put_MenuBar(VARIANT_BOOL value) noexcept override;
    STDMETHODIMP get_FullScreen(VARIANT_BOOL* out) noexcept override;
    STDMETHODIMP put_FullScreen(VARIANT_BOOL value) noexcept override;

    // IWebBrowser2
    STDMETHODIMP Navigate2(VARIANT* url, VARIANT* flags, VARIANT* target, VARIANT* postData,
                           VARIANT* headers) noexcept override;
    STDMETHODIMP QueryStatusWB(OLECMDID cmd, OLECMDF* status) noexcept override;
    STDMETHODIMP ExecWB(OLECMDID cmd, OLECMDEXECOPT option, VARIANT* in, VARIANT* out) noexcept override;
    // size is ignored; the dock's width does not come from here.
    STDMETHODIMP ShowBrowserBar(VARIANT* clsid, VARIANT* show, VARIANT* size) noexcept override;
    STDMETHODIMP get_ReadyState(READYSTATE* out) noexcept override;
    STDMETHODIMP get_Offline(VARIANT_BOOL* out) noexcept override;
    STDMETHODIMP put_Offline(VARIANT_BOOL value) noexcept override;
    STDMETHODIMP get_Silent(VARIANT_BOOL* out) noexcept override;
    STDMETHODIMP put_Silent(VARIANT_BOOL value) noexcept override;
    STDMETHODIMP get_RegisterAsBrowser(VARIANT_BOOL* out) noexcept override;
    STDMETHODIMP put_RegisterAsBrowser(VARIANT_BOOL value) noexcept override;
    STDMETHODIMP get_RegisterAsDropTarget(VARIANT_BOOL* out) noexcept override;
    STDMETHODIMP put_RegisterAsDropTarget(VARIANT_BOOL value) noexcept override;
    STDMETHODIMP get_TheaterMode(VARIANT_BOOL* out) noexcept override;
    STDMETHODIMP put_TheaterMode(VARIANT_BOOL value) noexcept override;
    STDMETHODIMP get_AddressBar(VARIANT_BOOL* out) noexcept override;
    STDMETHODIMP put_AddressBar(VARIANT_BOOL value) noexcept override;
    STDMETHODIMP get_Resizable(VARIANT_BOOL* out) noexcept override;
    STDMETHODIMP put_Resizable(VARIANT_BOOL value) noexcept override;

private:
    // Shared by Navigate and Navigate2; it accepts a string or a byte-array identifier list.
    HRESULT OpenLocation(const VARIANT* location) noexcept;

    // Not reference-counted; cleared by Detach.
    DockBrowserHost* host_ = nullptr;
    // Zero until Create sets it; ShowBrowserBar only acts on a CLSID equal to this one.
    CLSID bandClsid_{};
};

}  // namespace dock
