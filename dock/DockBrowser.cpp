/*
 * Provides the object the band treats as its browser, built on ComObject with an interface table.
 * Create makes the object and wires in the host and the band's CLSID. After that, the band's calls
 * go either to the host (window handle, close request) or to the shell (opening a location).
 * Detach can clear the host at any time, so every member that uses it checks it for null first.
 * Members the band does not use return E_NOTIMPL.
 */
#include "DockBrowser.h"

#include <shellapi.h>
#include <shlguid.h>
#include <shlobj.h>

#include "support/BrowserBarArguments.h"

namespace dock {

namespace {

// Runs the default command of a path or of an item identifier list, as the
// shell would on a double click: a folder opens in a new file-manager window.
HRESULT ShellOpen(HWND owner, const wchar_t* path, const void* idList) noexcept {
    // Zero-initialising leaves lpVerb null, so ShellExecuteExW runs the item's default verb.
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    info.hwnd = owner;
    info.nShow = SW_SHOWNORMAL;
    // When an ID list is given, SEE_MASK_INVOKEIDLIST makes ShellExecuteExW use lpIDList and
    // ignore lpFile.
    if (idList) {
        info.fMask = SEE_MASK_INVOKEIDLIST;
        info.lpIDList = const_cast<void*>(idList);
    } else {
        info.lpFile = path;
    }
    return ::ShellExecuteExW(&info) ? S_OK : HRESULT_FROM_WIN32(::GetLastError());
}

}  // namespace

// IWebBrowserApp, IWebBrowser and IDispatch are answered with the IWebBrowser2 pointer.
// IWebBrowser2 derives from each of them, so its vtable begins with theirs.
const InterfaceEntry kDockBrowserInterfaces[] = {
    INTERFACE_ENTRY_IID(DockBrowser, IID_IWebBrowser2, IWebBrowser2),
    INTERFACE_ENTRY_IID(DockBrowser, IID_IWebBrowserApp, IWebBrowser2),
    INTERFACE_ENTRY_IID(DockBrowser, IID_IWebBrowser, IWebBrowser2),
    INTERFACE_ENTRY_IID(DockBrowser, IID_IDispatch, IWebBrowser2),
    INTERFACE_ENTRY_IID(DockBrowser, IID_IServiceProvider, IServiceProvider),
};
const InterfaceTable DockBrowser::kInterfaces{kDockBrowserInterfaces};

HRESULT DockBrowser::Create(DockBrowserHost* host, const CLSID& bandClsid, ComPtr<DockBrowser>& out) noexcept {
    out.Reset();
    ComPtr<IWebBrowser2> made;
    // The object is asked for IWebBrowser2, and that pointer is cast back to DockBrowser to set
    // the fields before anyone else can reach it.
    HRESULT hr = CreateInstance(nullptr, IID_IWebBrowser2, made.PutVoid());
    if (FAILED(hr)) return hr;
    auto* browser = static_cast<DockBrowser*>(made.Get());
    browser->host_ = host;
    browser->bandClsid_ = bandClsid;
    out = ComPtr<DockBrowser>(browser);
    return S_OK;
}

// Both services are this object, so the request becomes a QueryInterface on itself; *ppv stays
// null on every failure.
STDMETHODIMP DockBrowser::QueryService(REFGUID service, REFIID riid, void** ppv) noexcept {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (service == SID_STopLevelBrowser || service == SID_SWebBrowserApp) return QueryInterface(riid, ppv);
    return E_NOINTERFACE;
}

// Fails with E_FAIL and leaves *out zero once the browser is detached, or when the host has no
// window.
STDMETHODIMP DockBrowser::get_HWND(SHANDLE_PTR* out) noexcept {
    if (!out) return E_POINTER;
    *out = 0;
    HWND window = host_ ? host_->HostWindow() : nullptr;
    if (!window) return E_FAIL;
    *out = reinterpret_cast<SHANDLE_PTR>(window);
    return S_OK;
}

// The dock shows one band, always: asking to hide it closes the dock, asking
// to show it again changes nothing; other bars are not the dock's to show.
STDMETHODIMP DockBrowser::ShowBrowserBar(VARIANT* clsidArg, VARIANT* show, VARIANT*) noexcept {
    // The argument is checked before the host, so a malformed CLSID gives E_INVALIDARG even after
    // Detach. A valid CLSID of another bar gives E_NOTIMPL.
    CLSID clsid{};
    if (!ReadBrowserBarClsid(clsidArg, clsid)) return E_INVALIDARG;
    if (!host_) return E_FAIL;
    if (!::IsEqualCLSID(clsid, bandClsid_)) return E_NOTIMPL;
    // Only a hide request acts; the host closes once this call has returned. A show request
    // returns S_OK and changes nothing.
    if (!ReadBrowserBarShow(show)) host_->RequestClose();
    return S_OK;
}

// Quit closes the dock through the same request as hiding the band.
STDMETHODIMP DockBrowser::Quit() noexcept {
    if (!host_) return E_FAIL;
    host_->RequestClose();
    return S_OK;
}

// A location is opened beside the dock, never "in" it: the dock has no view.
HRESULT DockBrowser::OpenLocation(const VARIANT* location) noexcept {
    if (!location) return E_INVALIDARG;
    // Navigate2 callers may pass the location as a VARIANT by reference; one level is unwrapped,
    // and a null target is rejected.
    if (location->vt == (VT_BYREF | VT_VARIANT)) location = location->pvarVal;
    if (!location) return E_INVALIDARG;
    HWND owner = host_ ? host_->HostWindow() : nullptr;
    // A string (a path or a URL) goes to the shell as lpFile; a null or empty string is rejected
    // before the shell sees it.
    if (location->vt == VT_BSTR) {
        if (!location->bstrVal || !location->bstrVal[0]) return E_INVALIDARG;
        return ShellOpen(owner, location->bstrVal, nullptr);
    }
    // A byte array is taken as an item identifier list. Its data stays locked while the shell runs
    // and is unlocked whatever the result.
    if (location->vt == (VT_ARRAY | VT_UI1) && location->parray) {
        void* data = nullptr;
        if (FAILED(::SafeArrayAccessData(location->parray, &data))) return E_INVALIDARG;
        HRESULT hr = data ? ShellOpen(owner, nullptr, data) : E_INVALIDARG;
        ::SafeArrayUnaccessData(location->parray);
        return hr;
    }
    return E_INVALIDARG;
}

STDMETHODIMP DockBrowser::Navigate(BSTR url, VARIANT*, VARIANT*, VARIANT*, VARIANT*) noexcept {
    // The BSTR is wrapped without a copy and without VariantClear: OpenLocation only reads it, so
    // url stays the caller's.
    VARIANT location;
    location.vt = VT_BSTR;
    location.bstrVal = url;
    return OpenLocation(&location);
}

STDMETHODIMP DockBrowser::Navigate2(VARIANT* url, VARIANT*, VARIANT*, VARIANT*, VARIANT*) noexcept {
    return OpenLocation(url);
}

// Everything below is not part of what the band relies on.

STDMETHODIMP DockBrowser::GetTypeInfoCount(UINT* count) noexcept {
    // The count is cleared even on failure, so a caller that ignores the HRESULT does not read an
    // uninitialised value.
    if (count) *count = 0;
    return E_NOTIMPL;
}
STDMETHODIMP DockBrowser::GetTypeInfo(UINT, LCID, ITypeInfo** info) noexcept {
    if (info) *info = nullptr;
    return E_NOTIMPL;
}
STDMETHODIMP DockBrowser::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) noexcept {
    return E_NOTIMPL;
}

// None of these members writes its out parameter: callers must check the HRESULT before reading
// it.
STDMETHODIMP DockBrowser::GoBack() noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::GoForward() noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::GoHome() noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::GoSearch() noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::Refresh() noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::Refresh2(VARIANT*) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::Stop() noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::get_Application(IDispatch**) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::get_Parent(IDispatch**) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::get_Container(IDispatch**) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::get_Document(IDispatch**) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::get_TopLevelContainer(VARIANT_BOOL*) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::get_Type(BSTR*) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::get_Left(LONG*) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::put_Left(LONG) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::get_Top(LONG*) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::put_Top(LONG) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::get_Width(LONG*) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::put_Width(LONG) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::get_Height(LONG*) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::put_Height(LONG) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::get_LocationName(BSTR*) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::get_LocationURL(BSTR*) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::get_Busy(VARIANT_BOOL*) noexcept { return E_NOTIMPL; }

STDMETHODIMP DockBrowser::ClientToWindow(int*, int*) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::PutProperty(BSTR, VARIANT) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::GetProperty(BSTR, VARIANT*) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::get_Name(BSTR*) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::get_FullName(BSTR*) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::get_Path(BSTR*) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::get_Visible(VARIANT_BOOL*) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::put_Visible(VARIANT_BOOL) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::get_StatusBar(VARIANT_BOOL*) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::put_StatusBar(VARIANT_BOOL) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::get_StatusText(BSTR*) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::put_StatusText(BSTR) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::get_ToolBar(int*) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::put_ToolBar(int) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::get_MenuBar(VARIANT_BOOL*) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::put_MenuBar(VARIANT_BOOL) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::get_FullScreen(VARIANT_BOOL*) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::put_FullScreen(VARIANT_BOOL) noexcept { return E_NOTIMPL; }

STDMETHODIMP DockBrowser::QueryStatusWB(OLECMDID, OLECMDF*) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::ExecWB(OLECMDID, OLECMDEXECOPT, VARIANT*, VARIANT*) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::get_ReadyState(READYSTATE*) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::get_Offline(VARIANT_BOOL*) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::put_Offline(VARIANT_BOOL) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::get_Silent(VARIANT_BOOL*) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::put_Silent(VARIANT_BOOL) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::get_RegisterAsBrowser(VARIANT_BOOL*) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::put_RegisterAsBrowser(VARIANT_BOOL) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::get_RegisterAsDropTarget(VARIANT_BOOL*) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::put_RegisterAsDropTarget(VARIANT_BOOL) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::get_TheaterMode(VARIANT_BOOL*) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::put_TheaterMode(VARIANT_BOOL) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::get_AddressBar(VARIANT_BOOL*) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::put_AddressBar(VARIANT_BOOL) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::get_Resizable(VARIANT_BOOL*) noexcept { return E_NOTIMPL; }
STDMETHODIMP DockBrowser::put_Resizable(VARIANT_BOOL) noexcept { return E_NOTIMPL; }

}  // namespace dock
