// The bar frame of a folder window: a "BaseBar" window beside the folder area
// holding a comctl32 "ReBarWindow32". The rebar shows a title area with the
// band's title and a "ToolbarWindow32" close button; the band's own window sits
// below the title area, placed and sized by the frame with SetWindowPos.
//
// Hosting follows Explorer's order: SetSite(site), GetBandInfo, the band window
// placed, ShowDW(TRUE); closing is ShowDW(FALSE), CloseDW, SetSite(null), Release.
#pragma once

#include <windows.h>
#include <shobjidl.h>
#include <string>
#include "SiteServices.h"
#include "support/ComPtr.h"

namespace host {

class BarSite;

class BarFrame {
public:
    // Command of the close button (its WM_COMMAND reaches the frame).
    static constexpr int kCloseCommand = 0x7A01;
    // Control ID of the close-button toolbar inside the rebar.
    static constexpr int kCloseButtonId = 0x7A02;
    // Control ID of the rebar inside the frame.
    static constexpr int kRebarId = 0x7A03;

    BarFrame() noexcept = default;
    ~BarFrame();
    BarFrame(const BarFrame&) = delete;
    BarFrame& operator=(const BarFrame&) = delete;

    // Creates the frame windows (hidden) as children of the folder window.
    bool Create(HWND folderWindow) noexcept;
    // Hosts band (any object answering IObjectWithSite, IDeskBand); clsid is what
    // the browser was asked for (kept for ShowBrowserBar's checks). The site gets
    // services and reaches browser. On failure the band has been let go again.
    HRESULT Open(IUnknown* band, REFCLSID clsid, IServiceProvider* browser,
                 const SiteServices& services) noexcept;
    // ShowDW(FALSE), CloseDW, SetSite(null), Release; hides the frame. Safe to repeat.
    void Close() noexcept;
    // Lays the frame out at bounds (folder-window client coordinates) and
    // re-places the band window, as the host does whenever the window is sized.
    void Place(const RECT& bounds) noexcept;

    bool IsOpen() const noexcept { return static_cast<bool>(band_); }
    // Width the folder window gives the frame (the band's ptActual.x, at least its minimum).
    int Width() const noexcept { return width_; }

    HWND Frame() const noexcept { return frame_; }            // "BaseBar"
    HWND Rebar() const noexcept { return rebar_; }            // "ReBarWindow32"
    HWND CloseButton() const noexcept { return toolbar_; }    // "ToolbarWindow32"
    HWND BandWindow() const noexcept { return bandWindow_; }  // IOleWindow::GetWindow of the band
    IUnknown* Band() const noexcept { return band_.Get(); }
    const CLSID& BandClsid() const noexcept { return clsid_; }
    // The site handed to the band (its IUnknown).
    IUnknown* Site() const noexcept;
    // Title from the band's GetBandInfo, shown in the title area.
    const std::wstring& Title() const noexcept { return title_; }
    // Height of the title area at the top of the rebar, in pixels.
    int TitleHeight() const noexcept { return titleHeight_; }
    // Asks the band for its DESKBANDINFO again and re-lays out, as the host does on layout.
    void RefreshBandInfo() noexcept;

private:
    static LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK RebarSubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                              UINT_PTR id, DWORD_PTR data);
    LRESULT OnFrameMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT OnRebarMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT ForwardMeasureItem(WPARAM wParam, LPARAM lParam);
    LRESULT ForwardDrawItem(WPARAM wParam, LPARAM lParam);
    void PaintTitleArea(HDC dc);
    void OnCloseCommand();
    void ReadBandInfo();
    void PlaceBandWindow();
    void LayoutRebar();

    HWND folder_ = nullptr;
    HWND frame_ = nullptr;
    HWND rebar_ = nullptr;
    HWND toolbar_ = nullptr;
    HWND bandWindow_ = nullptr;
    ComPtr<IUnknown> band_;
    ComPtr<BarSite> site_;
    CLSID clsid_{};
    std::wstring title_;
    int width_ = 0;
    int titleHeight_ = 0;
    bool closing_ = false;
};

}  // namespace host
