// The bar frame of a folder window: a "BaseBar" window beside the folder area
// holding a comctl32 "ReBarWindow32". The rebar shows a title area with the
// band's title and a "ToolbarWindow32" close button; the band's own window sits
// below the title area, placed and sized by the frame with SetWindowPos.
//
// Hosting follows Explorer's order: SetSite(site), GetBandInfo, the band window
// placed, ShowDW(TRUE); closing is ShowDW(FALSE), CloseDW, SetSite(null), Release.
// The frame windows are made for each band and destroyed when it closes.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <shobjidl.h>
#include <string>
#include "SiteServices.h"
#include "support/ComPtr.h"
#include "support/Handles.h"
#include "support/WindowProcedure.h"
#include "support/WindowSubclass.h"

namespace host {

class BarSite;

class BarFrame : private WindowProcedure<BarFrame>, private SubclassHandler {
    friend class WindowProcedure<BarFrame>;

public:
    // Command of the close button; its WM_COMMAND reaches the frame.
    static constexpr int kCloseCommand = 0x7A01;
    // Control ID of the close-button toolbar inside the rebar.
    static constexpr int kCloseButtonId = 0x7A02;
    // Control ID of the rebar inside the frame.
    static constexpr int kRebarId = 0x7A03;
    // Posted to the folder window when the close button is clicked.
    static constexpr UINT kCloseRequest = WM_APP + 0x7A0;
    // Width of the splitter strip between the rebar and the folder area.
    static constexpr int kSplitterWidth = 4;

    BarFrame() noexcept = default;
    ~BarFrame();
    BarFrame(const BarFrame&) = delete;
    BarFrame& operator=(const BarFrame&) = delete;

    // Hosts band (an object answering IObjectWithSite and IDeskBand) in a new
    // frame made as a hidden child of folderWindow: SetSite(site), GetBandInfo,
    // the band's window. The caller then lays out (Place) and calls Show. On
    // failure the band has been let go and no frame is left.
    HRESULT Open(HWND folderWindow, IUnknown* band, REFCLSID clsid, IServiceProvider* browser,
                 const SiteServices& services) noexcept;
    // ShowDW(TRUE) and the frame shown.
    void Show() noexcept;
    // ShowDW(FALSE), CloseDW, SetSite(null), Release; destroys the frame. Safe to repeat.
    void Close() noexcept;
    // Puts the frame at bounds (folder-window client coordinates); the rebar
    // fills it but for the splitter, and the band window is placed again below
    // the title area with SetWindowPos, as whenever the host lays out.
    void Place(const RECT& bounds) noexcept;
    // Places the band window again in the rebar (SetWindowPos below the title area).
    void PlaceBandWindow() noexcept;
    // Asks the band for its DESKBANDINFO again (title, width) and repaints the title.
    void RefreshBandInfo() noexcept;

    bool IsOpen() const noexcept { return static_cast<bool>(band_); }
    // Width the folder window gives the frame: the band's ptActual.x (at least
    // its ptMinSize.x) and the splitter.
    int Width() const noexcept { return bandWidth_ + kSplitterWidth; }

    HWND Frame() const noexcept { return frame_; }            // "BaseBar"
    HWND Rebar() const noexcept { return rebar_; }            // "ReBarWindow32"
    HWND CloseButton() const noexcept { return toolbar_; }    // "ToolbarWindow32"
    HWND BandWindow() const noexcept { return bandWindow_; }  // IOleWindow::GetWindow of the band
    IUnknown* Band() const noexcept { return band_.Get(); }
    const CLSID& BandClsid() const noexcept { return clsid_; }
    // The site handed to the band.
    BarSite* Site() const noexcept { return site_; }
    // Title from the band's GetBandInfo, shown in the title area.
    const std::wstring& Title() const noexcept { return title_; }
    // Height of the title area at the top of the rebar, in pixels.
    int TitleHeight() const noexcept { return titleHeight_; }

private:
    // The frame's messages (WindowProcedure) and the rebar's (its subclass).
    LRESULT WindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    bool OnSubclassMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    LRESULT OnRebarMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    bool CreateWindows(HWND folderWindow);
    void DestroyWindows();
    void OnFrameSize();
    LRESULT ForwardMeasureItem(HWND rebar, WPARAM wParam, LPARAM lParam);
    LRESULT ForwardDrawItem(HWND rebar, WPARAM wParam, LPARAM lParam);
    LRESULT ForwardDeleteItem(HWND rebar, WPARAM wParam, LPARAM lParam);
    void EraseRebar(HWND rebar, HDC dc);
    void PaintTitleArea(HWND rebar);
    LRESULT DrawCloseGlyph(NMTBCUSTOMDRAW* draw);
    void ReadBandInfo();
    void PlaceCloseButton();

    HWND folder_ = nullptr;
    HWND frame_ = nullptr;
    HWND rebar_ = nullptr;
    HWND toolbar_ = nullptr;
    WindowSubclass rebarSubclass_;
    HWND bandWindow_ = nullptr;
    ComPtr<IUnknown> band_;
    BarSite* site_ = nullptr;  // one reference while a band is hosted
    CLSID clsid_{};
    SiteServices services_;  // of the band hosted now
    std::wstring title_;
    UniqueHFont titleFont_;
    int bandWidth_ = 200;
    int titleHeight_ = 0;
    bool closing_ = false;
};

}  // namespace host
