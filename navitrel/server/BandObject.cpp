#include "server/BandObject.h"

const InterfaceEntry BandObject::kInterfaces[9] = {
    INTERFACE_ENTRY(BandObject, IRailstrip),
    INTERFACE_ENTRY(BandObject, IDispatch),
    INTERFACE_ENTRY(BandObject, IObjectWithSite),
    INTERFACE_ENTRY(BandObject, IOleWindow),
    INTERFACE_ENTRY(BandObject, IPersist),
    INTERFACE_ENTRY(BandObject, IPersistStream),
    INTERFACE_ENTRY(BandObject, IDockingWindow),
    INTERFACE_ENTRY(BandObject, IDeskBand),
    INTERFACE_ENTRY(BandObject, IDropTarget),
};

BandObject::BandObject() noexcept = default;

BandObject::~BandObject() = default;

// IObjectWithSite

STDMETHODIMP BandObject::SetSite(IUnknown* site) noexcept {
    site_.Reset();
    if (!site) return S_OK;
    parentWindow_ = nullptr;
    ComPtr<IOleWindow> window;
    if (SUCCEEDED(site->QueryInterface(IID_IOleWindow, window.PutVoid()))) {
        window->GetWindow(&parentWindow_);
    }
    if (!::IsWindow(parentWindow_)) return E_FAIL;
    return site->QueryInterface(IID_IInputObjectSite, site_.PutVoid());
}

STDMETHODIMP BandObject::GetSite(REFIID riid, void** out) noexcept {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!site_) return E_FAIL;
    return site_->QueryInterface(riid, out);
}

// IOleWindow

STDMETHODIMP BandObject::GetWindow(HWND* out) noexcept {
    if (!out) return E_INVALIDARG;
    *out = barWindow_;
    return S_OK;
}

STDMETHODIMP BandObject::ContextSensitiveHelp(BOOL enter) noexcept {
    contextHelp_ = enter;
    return S_OK;
}

// IDockingWindow

STDMETHODIMP BandObject::ShowDW(BOOL show) noexcept {
    shown_ = show;
    return S_OK;
}

STDMETHODIMP BandObject::CloseDW(DWORD) noexcept { return S_OK; }

STDMETHODIMP BandObject::ResizeBorderDW(LPCRECT, IUnknown*, BOOL) noexcept { return E_NOTIMPL; }

// IDeskBand

STDMETHODIMP BandObject::GetBandInfo(DWORD bandId, DWORD viewMode, DESKBANDINFO* info) noexcept {
    bandId_ = bandId;
    viewMode_ = viewMode;
    if (!info) return S_OK;
    if (info->dwMask & DBIM_MINSIZE) info->ptMinSize = POINTL{200, 20};
    if (info->dwMask & DBIM_MAXSIZE) info->ptMaxSize = POINTL{0, -1};
    if (info->dwMask & DBIM_INTEGRAL) info->ptIntegral = POINTL{1, 1};
    if (info->dwMask & DBIM_ACTUAL) info->ptActual = POINTL{200, 20};
    if (info->dwMask & DBIM_TITLE) info->wszTitle[0] = L'\0';
    if (info->dwMask & DBIM_BKCOLOR) info->dwMask &= ~DBIM_BKCOLOR;
    if (info->dwMask & DBIM_MODEFLAGS) info->dwModeFlags = DBIMF_VARIABLEHEIGHT;
    return S_OK;
}

// IPersist / IPersistStream: the bar keeps its state in its own files.

STDMETHODIMP BandObject::GetClassID(CLSID* out) noexcept {
    if (!out) return E_POINTER;
    *out = CLSID_Railstrip;
    return S_OK;
}

STDMETHODIMP BandObject::IsDirty() noexcept { return S_FALSE; }

STDMETHODIMP BandObject::Load(IStream*) noexcept { return S_OK; }

STDMETHODIMP BandObject::Save(IStream*, BOOL) noexcept { return S_OK; }

STDMETHODIMP BandObject::GetSizeMax(ULARGE_INTEGER*) noexcept { return E_NOTIMPL; }

// IDropTarget

STDMETHODIMP BandObject::DragEnter(IDataObject*, DWORD, POINTL, DWORD*) noexcept { return E_NOTIMPL; }

STDMETHODIMP BandObject::DragOver(DWORD, POINTL, DWORD*) noexcept { return E_NOTIMPL; }

STDMETHODIMP BandObject::DragLeave() noexcept { return E_NOTIMPL; }

STDMETHODIMP BandObject::Drop(IDataObject*, DWORD, POINTL, DWORD*) noexcept { return E_NOTIMPL; }
