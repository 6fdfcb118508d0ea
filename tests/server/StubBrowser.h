// A browser object over a window the test picks, for browser windows the host
// stand-in does not make (web browser frames, other window classes). It records
// what ShowBrowserBar was asked and answers with a chosen result; every other
// browser method answers E_NOTIMPL.
#pragma once

#include <windows.h>
#include <exdisp.h>
#include <string>

namespace servertest {

// What the latest ShowBrowserBar call passed: each VARIANT's type (VT_EMPTY when its pointer was
// null), the text only for a non-null VT_BSTR clsid, the flag only for a VT_BOOL show, and whether
// a size pointer came at all.
struct ShowBrowserBarCall {
    VARTYPE clsidType = VT_EMPTY;
    std::wstring clsidText;
    VARTYPE showType = VT_EMPTY;
    VARIANT_BOOL show = VARIANT_FALSE;
    bool sizeGiven = false;
};

// Reference counting never frees the object, so its owner alone decides its lifetime; References()
// lets a test check that every AddRef a caller made was matched by a Release.
class StubBrowser final : public IWebBrowser2 {
public:
    // window: what get_HWND answers (null: get_HWND fails). Lives on the stack.
    StubBrowser(HWND window, HRESULT showResult) : window_(window), showResult_(showResult) {}

    // Counts every ShowBrowserBar call, while lastCall keeps only the most recent one's arguments.
    int calls = 0;
    ShowBrowserBarCall lastCall;

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    // AddRef and Release only move the counter; reaching zero deletes nothing.
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override { return --refs_; }
    // Starts at 1 for the creator, so a balanced caller leaves it back at 1.
    ULONG References() const { return refs_; }

    STDMETHODIMP get_HWND(SHANDLE_PTR* out) override;
    STDMETHODIMP ShowBrowserBar(VARIANT* clsid, VARIANT* show, VARIANT* size) override;

// Defines each remaining IDispatch and IWebBrowser2 method inline from its parameter types alone,
// answering E_NOTIMPL; the #undef after the list keeps the macro out of files that include this
// header.
#define STUB_NOT_IMPLEMENTED(Name, ...) \
    STDMETHODIMP Name(__VA_ARGS__) override { return E_NOTIMPL; }
    STUB_NOT_IMPLEMENTED(GetTypeInfoCount, UINT*)
    STUB_NOT_IMPLEMENTED(GetTypeInfo, UINT, LCID, ITypeInfo**)
    STUB_NOT_IMPLEMENTED(GetIDsOfNames, REFIID, LPOLESTR*, UINT, LCID, DISPID*)
    STUB_NOT_IMPLEMENTED(Invoke, DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*)
    STUB_NOT_IMPLEMENTED(GoBack)
    STUB_NOT_IMPLEMENTED(GoForward)
    STUB_NOT_IMPLEMENTED(GoHome)
    STUB_NOT_IMPLEMENTED(GoSearch)
    STUB_NOT_IMPLEMENTED(Navigate, BSTR, VARIANT*, VARIANT*, VARIANT*, VARIANT*)
    STUB_NOT_IMPLEMENTED(Refresh)
    STUB_NOT_IMPLEMENTED(Refresh2, VARIANT*)
    STUB_NOT_IMPLEMENTED(Stop)
    STUB_NOT_IMPLEMENTED(get_Application, IDispatch**)
    STUB_NOT_IMPLEMENTED(get_Parent, IDispatch**)
    STUB_NOT_IMPLEMENTED(get_Container, IDispatch**)
    STUB_NOT_IMPLEMENTED(get_Document, IDispatch**)
    STUB_NOT_IMPLEMENTED(get_TopLevelContainer, VARIANT_BOOL*)
    STUB_NOT_IMPLEMENTED(get_Type, BSTR*)
    STUB_NOT_IMPLEMENTED(get_Left, LONG*)
    STUB_NOT_IMPLEMENTED(put_Left, LONG)
    STUB_NOT_IMPLEMENTED(get_Top, LONG*)
    STUB_NOT_IMPLEMENTED(put_Top, LONG)
    STUB_NOT_IMPLEMENTED(get_Width, LONG*)
    STUB_NOT_IMPLEMENTED(put_Width, LONG)
    STUB_NOT_IMPLEMENTED(get_Height, LONG*)
    STUB_NOT_IMPLEMENTED(put_Height, LONG)
    STUB_NOT_IMPLEMENTED(get_LocationName, BSTR*)
    STUB_NOT_IMPLEMENTED(get_LocationURL, BSTR*)
    STUB_NOT_IMPLEMENTED(get_Busy, VARIANT_BOOL*)
    STUB_NOT_IMPLEMENTED(Quit)
    STUB_NOT_IMPLEMENTED(ClientToWindow, int*, int*)
    STUB_NOT_IMPLEMENTED(PutProperty, BSTR, VARIANT)
    STUB_NOT_IMPLEMENTED(GetProperty, BSTR, VARIANT*)
    STUB_NOT_IMPLEMENTED(get_Name, BSTR*)
    STUB_NOT_IMPLEMENTED(get_FullName, BSTR*)
    STUB_NOT_IMPLEMENTED(get_Path, BSTR*)
    STUB_NOT_IMPLEMENTED(get_Visible, VARIANT_BOOL*)
    STUB_NOT_IMPLEMENTED(put_Visible, VARIANT_BOOL)
    STUB_NOT_IMPLEMENTED(get_StatusBar, VARIANT_BOOL*)
    STUB_NOT_IMPLEMENTED(put_StatusBar, VARIANT_BOOL)
    STUB_NOT_IMPLEMENTED(get_StatusText, BSTR*)
    STUB_NOT_IMPLEMENTED(put_StatusText, BSTR)
    STUB_NOT_IMPLEMENTED(get_ToolBar, int*)
    STUB_NOT_IMPLEMENTED(put_ToolBar, int)
    STUB_NOT_IMPLEMENTED(get_MenuBar, VARIANT_BOOL*)
    STUB_NOT_IMPLEMENTED(put_MenuBar, VARIANT_BOOL)
    STUB_NOT_IMPLEMENTED(get_FullScreen, VARIANT_BOOL*)
    STUB_NOT_IMPLEMENTED(put_FullScreen, VARIANT_BOOL)
    STUB_NOT_IMPLEMENTED(Navigate2, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*)
    STUB_NOT_IMPLEMENTED(QueryStatusWB, OLECMDID, OLECMDF*)
    STUB_NOT_IMPLEMENTED(ExecWB, OLECMDID, OLECMDEXECOPT, VARIANT*, VARIANT*)
    STUB_NOT_IMPLEMENTED(get_ReadyState, READYSTATE*)
    STUB_NOT_IMPLEMENTED(get_Offline, VARIANT_BOOL*)
    STUB_NOT_IMPLEMENTED(put_Offline, VARIANT_BOOL)
    STUB_NOT_IMPLEMENTED(get_Silent, VARIANT_BOOL*)
    STUB_NOT_IMPLEMENTED(put_Silent, VARIANT_BOOL)
    STUB_NOT_IMPLEMENTED(get_RegisterAsBrowser, VARIANT_BOOL*)
    STUB_NOT_IMPLEMENTED(put_RegisterAsBrowser, VARIANT_BOOL)
    STUB_NOT_IMPLEMENTED(get_RegisterAsDropTarget, VARIANT_BOOL*)
    STUB_NOT_IMPLEMENTED(put_RegisterAsDropTarget, VARIANT_BOOL)
    STUB_NOT_IMPLEMENTED(get_TheaterMode, VARIANT_BOOL*)
    STUB_NOT_IMPLEMENTED(put_TheaterMode, VARIANT_BOOL)
    STUB_NOT_IMPLEMENTED(get_AddressBar, VARIANT_BOOL*)
    STUB_NOT_IMPLEMENTED(put_AddressBar, VARIANT_BOOL)
    STUB_NOT_IMPLEMENTED(get_Resizable, VARIANT_BOOL*)
    STUB_NOT_IMPLEMENTED(put_Resizable, VARIANT_BOOL)
#undef STUB_NOT_IMPLEMENTED

private:
    // The creator's own reference, counted from the start.
    ULONG refs_ = 1;
    HWND window_;
    // Returned by every ShowBrowserBar call, whatever its arguments.
    HRESULT showResult_;
};

}  // namespace servertest
