// The band object Explorer hosts as the vertical bar: coclass Railstrip.
#pragma once

#include <windows.h>
#include <ocidl.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "Navitrel_h.h"
#include "support/ComObject.h"
#include "support/ComPtr.h"
#include "support/TypeLibDispatch.h"

class BandObject final
    : public ComObject<BandObject, TypeLibDispatch<IRailstrip>, IObjectWithSite, IDeskBand,
                       IPersistStream, IDropTarget> {
public:
    // QueryInterface order; IUnknown is answered with the first entry.
    static const InterfaceEntry kInterfaces[9];

    BandObject() noexcept;
    ~BandObject() override;

    // IObjectWithSite
    STDMETHODIMP SetSite(IUnknown* site) noexcept override;
    STDMETHODIMP GetSite(REFIID riid, void** out) noexcept override;

    // IOleWindow
    STDMETHODIMP GetWindow(HWND* out) noexcept override;
    STDMETHODIMP ContextSensitiveHelp(BOOL enter) noexcept override;

    // IDockingWindow
    STDMETHODIMP ShowDW(BOOL show) noexcept override;
    STDMETHODIMP CloseDW(DWORD reserved) noexcept override;
    STDMETHODIMP ResizeBorderDW(LPCRECT border, IUnknown* site, BOOL reserved) noexcept override;

    // IDeskBand
    STDMETHODIMP GetBandInfo(DWORD bandId, DWORD viewMode, DESKBANDINFO* info) noexcept override;

    // IPersist
    STDMETHODIMP GetClassID(CLSID* out) noexcept override;

    // IPersistStream
    STDMETHODIMP IsDirty() noexcept override;
    STDMETHODIMP Load(IStream* stream) noexcept override;
    STDMETHODIMP Save(IStream* stream, BOOL clearDirty) noexcept override;
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) noexcept override;

    // IDropTarget
    STDMETHODIMP DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) noexcept override;
    STDMETHODIMP DragOver(DWORD keys, POINTL point, DWORD* effect) noexcept override;
    STDMETHODIMP DragLeave() noexcept override;
    STDMETHODIMP Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) noexcept override;

private:
    DWORD bandId_ = 0;
    DWORD viewMode_ = 0;
    BOOL shown_ = FALSE;
    BOOL contextHelp_ = FALSE;
    HWND parentWindow_ = nullptr;
    HWND barWindow_ = nullptr;
    ComPtr<IInputObjectSite> site_;
};
