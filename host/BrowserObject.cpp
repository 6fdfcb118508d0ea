/*
 * Implements the folder window's browser object as one reference-counted COM object, reached
 * either as IWebBrowser2 (with its IWebBrowser, IWebBrowserApp and IDispatch bases) or as
 * IServiceProvider. It holds a raw FolderWindow pointer that Detach clears. get_HWND and
 * ShowBrowserBar check that pointer on each call and fail once it is null or the window has no
 * HWND, so a caller that keeps the object past the window gets E_FAIL. ShowBrowserBar reads its
 * VARIANT arguments through helpers and hands the CLSID and show flag to the window; every other
 * method is a stub returning E_NOTIMPL.
 */
#include "BrowserObject.h"

#include <shlguid.h>
#include <new>
#include "FolderWindow.h"
#include "support/BrowserBarArguments.h"

namespace host {

namespace {

}  // namespace

BrowserObject* BrowserObject::Create(FolderWindow* window) noexcept {
    return new (std::nothrow) BrowserObject(window);
}

void BrowserObject::Detach() noexcept { window_ = nullptr; }

STDMETHODIMP BrowserObject::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // Every IWebBrowser-family IID, IDispatch and IUnknown map to the same IWebBrowser2 pointer,
    // since IWebBrowser2 derives from each of them; the IUnknown identity stays with that pointer.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IWebBrowser ||
        riid == IID_IWebBrowserApp || riid == IID_IWebBrowser2) {
        *ppv = static_cast<IWebBrowser2*>(this);
    } else if (riid == IID_IServiceProvider) {
        *ppv = static_cast<IServiceProvider*>(this);
    } else {
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) BrowserObject::AddRef() { return ++refs_; }

// Deletes itself when the count reaches zero; the reference from Create belongs to the owner.
STDMETHODIMP_(ULONG) BrowserObject::Release() {
    ULONG refs = --refs_;
    if (refs == 0) delete this;
    return refs;
}

STDMETHODIMP BrowserObject::QueryService(REFGUID service, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // Both services resolve to this object, so a caller asking SID_STopLevelBrowser for
    // IID_IServiceProvider gets this provider back and can then ask it for SID_SWebBrowserApp.
    if (service == SID_STopLevelBrowser || service == SID_SWebBrowserApp)
        return QueryInterface(riid, ppv);
    return E_NOINTERFACE;
}

STDMETHODIMP BrowserObject::get_HWND(SHANDLE_PTR* out) {
    if (!out) return E_POINTER;
    *out = 0;
    // Fails both before the window has an HWND and after Detach; *out is zeroed first so a failing
    // call leaves no stale handle.
    if (!window_ || !window_->Window()) return E_FAIL;
    *out = reinterpret_cast<SHANDLE_PTR>(window_->Window());
    return S_OK;
}

STDMETHODIMP BrowserObject::ShowBrowserBar(VARIANT* clsidArg, VARIANT* show, VARIANT*) {
    CLSID clsid;
    // The CLSID is checked before the window, so a malformed argument gets E_INVALIDARG even after
    // Detach.
    if (!ReadBrowserBarClsid(clsidArg, clsid)) return E_INVALIDARG;
    if (!window_ || !window_->Window()) return E_FAIL;
    // The third argument, the size, is not read; the window's own HRESULT is returned unchanged.
    return window_->ShowBrowserBar(clsid, ReadBrowserBarShow(show));
}

// Everything below is not part of what the bar relies on.

STDMETHODIMP BrowserObject::GetTypeInfoCount(UINT* count) {
    // A null pointer is tolerated; a non-null count is set to zero, meaning no type information.
    if (count) *count = 0;
    return E_NOTIMPL;
}
STDMETHODIMP BrowserObject::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    // Clears the out pointer so a caller that releases it on failure sees null.
    if (info) *info = nullptr;
    return E_NOTIMPL;
}
STDMETHODIMP BrowserObject::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }
// With Invoke unimplemented, late-bound callers through IDispatch get E_NOTIMPL for every member,
// including get_HWND and ShowBrowserBar.
STDMETHODIMP BrowserObject::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
    return E_NOTIMPL;
}

// Navigation methods are stubs that never reach the window.
STDMETHODIMP BrowserObject::GoBack() { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::GoForward() { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::GoHome() { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::GoSearch() { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::Navigate(BSTR, VARIANT*, VARIANT*, VARIANT*, VARIANT*) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::Refresh() { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::Refresh2(VARIANT*) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::Stop() { return E_NOTIMPL; }
// Property getters neither write their output nor touch the window, so an out value must not be
// read after E_NOTIMPL.
STDMETHODIMP BrowserObject::get_Application(IDispatch**) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::get_Parent(IDispatch**) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::get_Container(IDispatch**) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::get_Document(IDispatch**) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::get_TopLevelContainer(VARIANT_BOOL*) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::get_Type(BSTR*) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::get_Left(LONG*) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::put_Left(LONG) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::get_Top(LONG*) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::put_Top(LONG) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::get_Width(LONG*) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::put_Width(LONG) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::get_Height(LONG*) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::put_Height(LONG) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::get_LocationName(BSTR*) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::get_LocationURL(BSTR*) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::get_Busy(VARIANT_BOOL*) { return E_NOTIMPL; }

// IWebBrowserApp stubs; get_HWND, the one member of this interface with a body, is defined above.
STDMETHODIMP BrowserObject::Quit() { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::ClientToWindow(int*, int*) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::PutProperty(BSTR, VARIANT) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::GetProperty(BSTR, VARIANT*) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::get_Name(BSTR*) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::get_FullName(BSTR*) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::get_Path(BSTR*) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::get_Visible(VARIANT_BOOL*) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::put_Visible(VARIANT_BOOL) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::get_StatusBar(VARIANT_BOOL*) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::put_StatusBar(VARIANT_BOOL) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::get_StatusText(BSTR*) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::put_StatusText(BSTR) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::get_ToolBar(int*) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::put_ToolBar(int) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::get_MenuBar(VARIANT_BOOL*) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::put_MenuBar(VARIANT_BOOL) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::get_FullScreen(VARIANT_BOOL*) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::put_FullScreen(VARIANT_BOOL) { return E_NOTIMPL; }

// IWebBrowser2 stubs; ShowBrowserBar is defined above.
STDMETHODIMP BrowserObject::Navigate2(VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::QueryStatusWB(OLECMDID, OLECMDF*) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::ExecWB(OLECMDID, OLECMDEXECOPT, VARIANT*, VARIANT*) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::get_ReadyState(READYSTATE*) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::get_Offline(VARIANT_BOOL*) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::put_Offline(VARIANT_BOOL) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::get_Silent(VARIANT_BOOL*) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::put_Silent(VARIANT_BOOL) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::get_RegisterAsBrowser(VARIANT_BOOL*) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::put_RegisterAsBrowser(VARIANT_BOOL) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::get_RegisterAsDropTarget(VARIANT_BOOL*) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::put_RegisterAsDropTarget(VARIANT_BOOL) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::get_TheaterMode(VARIANT_BOOL*) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::put_TheaterMode(VARIANT_BOOL) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::get_AddressBar(VARIANT_BOOL*) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::put_AddressBar(VARIANT_BOOL) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::get_Resizable(VARIANT_BOOL*) { return E_NOTIMPL; }
STDMETHODIMP BrowserObject::put_Resizable(VARIANT_BOOL) { return E_NOTIMPL; }

}  // namespace host
