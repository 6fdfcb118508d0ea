// The two arguments of IWebBrowser2::ShowBrowserBar for a bar: its CLSID as
// VT_BSTR text in braces and whether to show it. Built here for the calls
// the band's classes make, read here by the browsers that answer them (the
// dock's and the host stand-in's).
#pragma once

#include <windows.h>
#include <exdisp.h>
#include <oleauto.h>

#include "support/Handles.h"

// Asks browser to show or hide the bar of class clsidText ("{...}").
inline HRESULT CallShowBrowserBar(IWebBrowser2* browser, const wchar_t* clsidText, bool show) noexcept {
    UniqueVariant clsid;
    V_VT(clsid.Get()) = VT_BSTR;
    V_BSTR(clsid.Get()) = ::SysAllocString(clsidText);
    UniqueVariant visible;
    V_VT(visible.Get()) = VT_BOOL;
    V_BOOL(visible.Get()) = show ? VARIANT_TRUE : VARIANT_FALSE;
    return browser->ShowBrowserBar(clsid.Get(), visible.Get(), nullptr);
}

// The bar's CLSID, which arrives as VT_BSTR text in braces; false for
// anything else.
inline bool ReadBrowserBarClsid(const VARIANT* value, CLSID& clsid) noexcept {
    if (!value || value->vt != VT_BSTR || !value->bstrVal) return false;
    return ::CLSIDFromString(value->bstrVal, &clsid) == NOERROR;
}

// Show unless told VARIANT_FALSE; a missing argument means show.
inline bool ReadBrowserBarShow(const VARIANT* value) noexcept {
    if (!value || value->vt == VT_EMPTY || value->vt == VT_ERROR) return true;
    if (value->vt == VT_BOOL) return value->boolVal != VARIANT_FALSE;
    UniqueVariant converted;
    bool show = true;
    if (SUCCEEDED(::VariantChangeType(converted.Get(), const_cast<VARIANT*>(value), 0, VT_BOOL)))
        show = V_BOOL(converted.Get()) != VARIANT_FALSE;
    return show;
}
