// The browser object of a folder window: what browser helper objects and the
// band's site reach as "the browser". IWebBrowser2::get_HWND and ShowBrowserBar
// do real work; every other IWebBrowser2 method answers E_NOTIMPL. As a service
// provider it answers SID_STopLevelBrowser and SID_SWebBrowserApp with itself.
#pragma once

#include <windows.h>
#include <exdisp.h>
#include <servprov.h>

namespace host {

// Only a pointer is held, so a forward declaration suffices here; the implementation file includes
// the full type.
class FolderWindow;

// One object serves both interfaces; QueryInterface returns the IWebBrowser2 base for IUnknown, so
// identity comparisons agree whichever interface a caller started from.
class BrowserObject final : public IWebBrowser2, public IServiceProvider {
public:
    // Made with one reference, owned by the caller.
    static BrowserObject* Create(FolderWindow* window) noexcept;
    // The window is gone: get_HWND and ShowBrowserBar fail from now on.
    void Detach() noexcept;

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    // Counts are kept in refs_, which starts at 1 from Create; Release deletes the object when it
    // reaches zero and returns the new count.
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    // IServiceProvider
    STDMETHODIMP QueryService(REFGUID service, REFIID riid, void** ppv) override;

    // IDispatch
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    // The IDispatch members return E_NOTIMPL; GetTypeInfo nulls its out pointer first.
    STDMETHODIMP GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    // Invoke is not routed to the methods below, so a late-bound client cannot reach get_HWND or
    // ShowBrowserBar through it.
    STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                        VARIANT* result, EXCEPINFO* excep, UINT* argErr) override;

    // IWebBrowser
    STDMETHODIMP GoBack() override;
    STDMETHODIMP GoForward() override;
    STDMETHODIMP GoHome() override;
    STDMETHODIMP GoSearch() override;
    // Navigation is not supported; the navigating methods return E_NOTIMPL without touching the
    // window.
    STDMETHODIMP Navigate(BSTR url, VARIANT* flags, VARIANT* target, VARIANT* postData, VARIANT* headers) override;
    STDMETHODIMP Refresh() override;
    STDMETHODIMP Refresh2(VARIANT* level) override;
    STDMETHODIMP Stop() override;
    // get_Application, get_Parent and get_Container do not hand out this object; they fail with
    // E_NOTIMPL.
    STDMETHODIMP get_Application(IDispatch** out) override;
    STDMETHODIMP get_Parent(IDispatch** out) override;
    STDMETHODIMP get_Container(IDispatch** out) override;
    STDMETHODIMP get_Document(IDispatch** out) override;
    STDMETHODIMP get_TopLevelContainer(VARIANT_BOOL* out) override;
    STDMETHODIMP get_Type(BSTR* out) override;
    // Window position and size are neither reported nor changed through these accessors.
    STDMETHODIMP get_Left(LONG* out) override;
    STDMETHODIMP put_Left(LONG value) override;
    STDMETHODIMP get_Top(LONG* out) override;
    STDMETHODIMP put_Top(LONG value) override;
    STDMETHODIMP get_Width(LONG* out) override;
    STDMETHODIMP put_Width(LONG value) override;
    STDMETHODIMP get_Height(LONG* out) override;
    STDMETHODIMP put_Height(LONG value) override;
    STDMETHODIMP get_LocationName(BSTR* out) override;
    STDMETHODIMP get_LocationURL(BSTR* out) override;
    STDMETHODIMP get_Busy(VARIANT_BOOL* out) override;

    // IWebBrowserApp
    STDMETHODIMP Quit() override;
    // ClientToWindow leaves cx and cy as given.
    STDMETHODIMP ClientToWindow(int* cx, int* cy) override;
    STDMETHODIMP PutProperty(BSTR name, VARIANT value) override;
    STDMETHODIMP GetProperty(BSTR name, VARIANT* value) override;
    STDMETHODIMP get_Name(BSTR* out) override;
    // Gives the folder window's HWND widened to SHANDLE_PTR, or 0 with E_FAIL when the window is
    // gone or has no HWND yet.
    STDMETHODIMP get_HWND(SHANDLE_PTR* out) override;
    STDMETHODIMP get_FullName(BSTR* out) override;
    STDMETHODIMP get_Path(BSTR* out) override;
    // Visibility is not reported: get_Visible fails rather than claiming the window is shown.
    STDMETHODIMP get_Visible(VARIANT_BOOL* out) override;
    STDMETHODIMP put_Visible(VARIANT_BOOL value) override;
    STDMETHODIMP get_StatusBar(VARIANT_BOOL* out) override;
    STDMETHODIMP put_StatusBar(VARIANT_BOOL value) override;
    STDMETHODIMP get_StatusText(BSTR* out) override;
    STDMETHODIMP put_StatusText(BSTR value) override;
    STDMETHODIMP get_ToolBar(int* out) override;
    STDMETHODIMP put_ToolBar(int value) override;
    STDMETHODIMP get_MenuBar(VARIANT_BOOL* out) override;
    STDMETHODIMP put_MenuBar(VARIANT_BOOL value) override;
    STDMETHODIMP get_FullScreen(VARIANT_BOOL* out) override;
    STDMETHODIMP put_FullScreen(VARIANT_BOOL value) override;

    // IWebBrowser2
    STDMETHODIMP Navigate2(VARIANT* url, VARIANT* flags, VARIANT* target, VARIANT* postData, VARIANT* headers) override;
    STDMETHODIMP QueryStatusWB(OLECMDID cmd, OLECMDF* status) override;
    STDMETHODIMP ExecWB(OLECMDID cmd, OLECMDEXECOPT option, VARIANT* in, VARIANT* out) override;
    // Takes the bar CLSID and a show flag as VARIANTs; the size argument is not read.
    STDMETHODIMP ShowBrowserBar(VARIANT* clsid, VARIANT* show, VARIANT* size) override;
    STDMETHODIMP get_ReadyState(READYSTATE* out) override;
    STDMETHODIMP get_Offline(VARIANT_BOOL* out) override;
    STDMETHODIMP put_Offline(VARIANT_BOOL value) override;
    STDMETHODIMP get_Silent(VARIANT_BOOL* out) override;
    STDMETHODIMP put_Silent(VARIANT_BOOL value) override;
    STDMETHODIMP get_RegisterAsBrowser(VARIANT_BOOL* out) override;
    STDMETHODIMP put_RegisterAsBrowser(VARIANT_BOOL value) override;
    STDMETHODIMP get_RegisterAsDropTarget(VARIANT_BOOL* out) override;
    STDMETHODIMP put_RegisterAsDropTarget(VARIANT_BOOL value) override;
    STDMETHODIMP get_TheaterMode(VARIANT_BOOL* out) override;
    STDMETHODIMP put_TheaterMode(VARIANT_BOOL value) override;
    STDMETHODIMP get_AddressBar(VARIANT_BOOL* out) override;
    STDMETHODIMP put_AddressBar(VARIANT_BOOL value) override;
    STDMETHODIMP get_Resizable(VARIANT_BOOL* out) override;
    STDMETHODIMP put_Resizable(VARIANT_BOOL value) override;

private:
    // Private, so the object is made only on the heap by Create and freed by Release.
    explicit BrowserObject(FolderWindow* window) noexcept : window_(window) {}
    // Private destructor: deletion happens only in Release, once the count drops to zero.
    ~BrowserObject() = default;

    // Starts at 1 for the reference Create returns.
    LONG refs_ = 1;
    // Not owned; nulled by Detach, after which get_HWND and ShowBrowserBar fail with E_FAIL
    // instead of using it.
    FolderWindow* window_;
};

}  // namespace host
