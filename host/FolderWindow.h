// A stand-in for an Explorer folder window: a top-level "CabinetWClass" window
// with a folder area, a browser object and, while a bar is open, a bar frame on
// the left of the folder area.
//
// Opening the window creates every class listed under
// HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Explorer\Browser Helper Objects
// and calls SetSite(browser) on it; closing calls SetSite(null) and lets it go.
// Everything runs on the thread that opened the window; that thread pumps.
#pragma once

#include <windows.h>
#include <exdisp.h>
#include <ocidl.h>
#include <string>
#include <vector>
#include "BarFrame.h"
#include "SiteServices.h"
#include "support/ComPtr.h"
#include "support/WindowProcedure.h"

namespace host {

class BrowserObject;

struct FolderWindowOptions {
    // Create and site the registered browser helper objects when the window opens.
    bool loadHelperObjects = true;
    // Show the window (SW_SHOW) once the helper objects are sited.
    bool visible = true;
    // Outer bounds of the window in screen coordinates.
    RECT bounds{40, 40, 840, 600};
    std::wstring title = L"Navitrel Host";
    // Folder whose contents the folder area lists with shell icons (empty: an
    // empty folder area, which opens faster).
    std::wstring folder;
    // Post WM_QUIT when the window has closed (for a program's main window).
    bool quitOnClose = false;
};

class FolderWindow : private WindowProcedure<FolderWindow> {
    friend class WindowProcedure<FolderWindow>;

public:
    static constexpr wchar_t kClassName[] = L"CabinetWClass";

    FolderWindow() noexcept;
    // Closes the window as WM_CLOSE does, if it is still open.
    ~FolderWindow();
    FolderWindow(const FolderWindow&) = delete;
    FolderWindow& operator=(const FolderWindow&) = delete;

    // Creates the window, then the helper objects (SetSite(browser) on each).
    bool Open(const FolderWindowOptions& options = FolderWindowOptions()) noexcept;
    // What WM_CLOSE does: closes an open bar, detaches and releases the helper
    // objects, destroys the window. Safe to repeat.
    void Close() noexcept;
    bool IsOpen() const noexcept { return hwnd_ != nullptr; }

    HWND Window() const noexcept { return hwnd_; }
    HWND FolderArea() const noexcept { return folderArea_; }
    // The browser object (IWebBrowser2 and IServiceProvider); valid until destruction.
    IWebBrowser2* Browser() const noexcept;
    IServiceProvider* BrowserServices() const noexcept;
    // The bar frame; Bar().IsOpen() tells whether a band is hosted.
    BarFrame& Bar() noexcept { return bar_; }
    const BarFrame& Bar() const noexcept { return bar_; }
    // The helper objects created when the window opened, in registry order.
    const std::vector<ComPtr<IObjectWithSite>>& HelperObjects() const noexcept { return helpers_; }

    // What the site of the next band opened here will answer.
    SiteServices& NextSiteServices() noexcept { return nextServices_; }

    // IWebBrowser2::ShowBrowserBar with a CLSID. Show creates the band by CLSID
    // through the registry and hosts it (nothing happens when that band is open
    // already). Hide closes the open band of that CLSID once the current message
    // is over: the band may be asking from inside its own window procedure.
    HRESULT ShowBrowserBar(REFCLSID band, bool show) noexcept;
    // Hosts a band object made by the caller (closing any open one first).
    HRESULT HostBand(IUnknown* band, REFCLSID clsid) noexcept;
    // Closes the open band, if any (ShowDW(FALSE), CloseDW, SetSite(null), Release).
    void CloseBar() noexcept;
    // What Explorer's message loop does with a key message: the band that has
    // the focus is offered it first (IInputObject::TranslateAcceleratorIO);
    // true when it took it.
    bool TranslateBandKeys(MSG& msg) noexcept;

private:
    LRESULT WindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void OnSize();
    void OnBarCloseRequest();
    void TearDown();
    bool CreateFolderArea();
    void FillFolderArea();
    LRESULT OnFolderAreaNotify(NMHDR* header);
    void LoadHelperObjects();
    void ReleaseHelperObjects();
    void Layout();

    HWND hwnd_ = nullptr;
    HWND folderArea_ = nullptr;
    BrowserObject* browser_ = nullptr;  // owned: one reference
    BarFrame bar_;
    std::vector<ComPtr<IObjectWithSite>> helpers_;
    SiteServices nextServices_;
    FolderWindowOptions options_;
    bool closePending_ = false;
    bool tornDown_ = false;
};

// Text of a CLSID in braces, as ShowBrowserBar takes it.
std::wstring ClsidText(REFCLSID clsid);

}  // namespace host
