// The dock: a top-level tool window standing at the left or right edge of a
// monitor as an application desktop toolbar, with a small frame (a grip that
// moves it to another edge or monitor, and a close button) above the band it
// hosts. It hosts the band as Explorer hosts a bar: SetSite with its own site
// and browser, GetBandInfo, ShowDW(TRUE); closing is ShowDW(FALSE), CloseDW
// (the band saves its files), SetSite(null) and the last release.
#pragma once

#include <windows.h>
#include <shobjidl.h>
#include <string>

#include "AppBar.h"
#include "DockBrowser.h"
#include "DockPlacement.h"
#include "DockSite.h"
#include "support/ComPtr.h"
#include "support/Handles.h"
#include "support/WindowProcedure.h"

namespace dock {

class DockWindow final : public DockBrowserHost, private WindowProcedure<DockWindow> {
    friend class WindowProcedure<DockWindow>;

public:
    DockWindow() noexcept = default;
    ~DockWindow();
    DockWindow(const DockWindow&) = delete;
    DockWindow& operator=(const DockWindow&) = delete;

    // Makes the window at its remembered place, registers it as an
    // application bar and hosts band in it; a failure when the window cannot be
    // made or the band refuses the site (nothing is left then).
    HRESULT Open(IUnknown* band, const CLSID& bandClsid) noexcept;
    HWND Window() const noexcept { return hwnd_; }

    // DockBrowserHost
    HWND HostWindow() const noexcept override { return hwnd_; }
    void RequestClose() noexcept override;

    // The dock's message loop offers every message to the band first, as
    // Explorer does: true when the band took the key (then it is not
    // dispatched again).
    bool TranslateBandKeys(MSG& msg) noexcept;

    // Registered message a second start sends to bring the dock to the front.
    static UINT ActivateMessage() noexcept;

private:
    LRESULT WindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    bool CreateFrame() noexcept;
    HRESULT HostBand(IUnknown* band, const CLSID& bandClsid) noexcept;
    void ReadBandInfo() noexcept;
    void CloseBand() noexcept;

    // Takes the strip of the placement's edge and monitor and moves there.
    void DockAt(const DockPlacement& placement) noexcept;
    void LayOut() noexcept;
    RECT GripRect() const noexcept;

    // value (96-DPI units) in pixels at the window's DPI.
    int Px(int value) const noexcept;
    void OnDpiChanged(UINT dpi) noexcept;
    // The band's title or sizes changed (its settings came in).
    void OnBandInfoChanged() noexcept;
    void OnClose() noexcept;
    void OnDestroy() noexcept;
    void OnPaint() noexcept;
    LRESULT OnDrawItem(WPARAM wParam, LPARAM lParam) noexcept;
    LRESULT OnMeasureItem(WPARAM wParam, LPARAM lParam) noexcept;
    void OnAppBarNotify(WPARAM notification, LPARAM lParam) noexcept;
    void OnGripPressed(LPARAM lParam) noexcept;
    void OnGripReleased() noexcept;
    bool OnSetCursor(LPARAM lParam) noexcept;
    void BringToFront() noexcept;
    // The dock came to the front: the bar takes the keyboard.
    void FocusBand() noexcept;

    HWND hwnd_ = nullptr;
    HWND closeButton_ = nullptr;
    HWND bandWindow_ = nullptr;
    ComPtr<IUnknown> band_;
    ComPtr<DockSite> site_;
    ComPtr<DockBrowser> browser_;
    AppBar appBar_;
    DockPlacement placement_;
    std::wstring title_;
    UniqueHFont titleFont_;
    int bandWidth_ = 200;
    UINT dpi_ = 96;
    bool draggingGrip_ = false;
    bool closing_ = false;
    // Set once Open succeeded: only a dock that opened ends the message loop
    // when its window goes. A failed Open leaves the queue alone, so the box
    // that tells the user why stays up.
    bool opened_ = false;
};

}  // namespace dock
