/*
 * Implements the stub's three working methods: QueryInterface hands out this one object for
 * IUnknown, IDispatch and the web browser interfaces, get_HWND reports the constructor's window,
 * and ShowBrowserBar records its arguments before answering the chosen result.
 */
#include "StubBrowser.h"

namespace servertest {

STDMETHODIMP StubBrowser::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_IWebBrowser) ||
        IsEqualIID(riid, IID_IWebBrowserApp) || IsEqualIID(riid, IID_IWebBrowser2)) {
        *ppv = static_cast<IWebBrowser2*>(this);
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

STDMETHODIMP StubBrowser::get_HWND(SHANDLE_PTR* out) {
    if (!out) return E_POINTER;
    *out = reinterpret_cast<SHANDLE_PTR>(window_);
    return window_ ? S_OK : E_FAIL;
}

STDMETHODIMP StubBrowser::ShowBrowserBar(VARIANT* clsid, VARIANT* show, VARIANT* size) {
    ++calls;
    // Reset first so fields from an earlier call never survive into this record.
    lastCall = ShowBrowserBarCall();
    if (clsid) {
        lastCall.clsidType = clsid->vt;
        if (clsid->vt == VT_BSTR && clsid->bstrVal) lastCall.clsidText = clsid->bstrVal;
    }
    if (show) {
        lastCall.showType = show->vt;
        if (show->vt == VT_BOOL) lastCall.show = show->boolVal;
    }
    lastCall.sizeGiven = size != nullptr;
    return showResult_;
}

}  // namespace servertest
