#include "DockWindow.h"

#include <algorithm>

#include "DockIds.h"
#include "support/DisplayScale.h"
#include "support/DockWindowClass.h"

namespace dock {

namespace {

// ABN_* notifications of the shell about the dock's application bar.
constexpr UINT kAppBarCallback = WM_APP + 1;
// Sizes of the frame strip in 96-DPI units, drawn at the window's DPI.
constexpr int kCloseButtonSize = 18;
constexpr int kGripWidth = 10;
constexpr int kDefaultBandWidth = 200;

HINSTANCE ThisProgram() noexcept { return ::GetModuleHandleW(nullptr); }

bool RegisterDockClass(WNDPROC proc) noexcept {
    WNDCLASSEXW wc{};
    if (::GetClassInfoExW(ThisProgram(), kDockWindowClass, &wc)) return true;
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = proc;
    wc.hInstance = ThisProgram();
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hIcon = ::LoadIconW(nullptr, IDI_APPLICATION);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kDockWindowClass;
    return ::RegisterClassExW(&wc) != 0;
}

// The message font at dpi (the system gives it at the screen's DPI).
UniqueHFont MessageFont(UINT dpi) noexcept {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    LOGFONTW font{};
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        font = metrics.lfMessageFont;
    else
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    font.lfHeight = ::MulDiv(font.lfHeight, int(dpi), int(ScreenDpi()));
    return UniqueHFont(::CreateFontIndirectW(&font));
}

}  // namespace

DockWindow::~DockWindow() {
    CloseBand();
    appBar_.Remove();
    if (hwnd_) ::DestroyWindow(hwnd_);
}

UINT DockWindow::ActivateMessage() noexcept {
    static const UINT message = ::RegisterWindowMessageW(L"NavitrelDockActivate");
    return message;
}

HRESULT DockWindow::Open(IUnknown* band, const CLSID& bandClsid) noexcept {
    if (!band) return E_INVALIDARG;
    if (!CreateFrame()) return HRESULT_FROM_WIN32(::GetLastError() ? ::GetLastError() : ERROR_INVALID_WINDOW_HANDLE);
    // Without a shell that keeps application bars the dock still stands at its edge.
    appBar_.Register(hwnd_, kAppBarCallback);
    const HRESULT hr = HostBand(band, bandClsid);
    if (FAILED(hr)) {
        closing_ = true;
        ::DestroyWindow(hwnd_);
        return hr;
    }
    try {
        placement_ = LoadDockPlacement();
    } catch (...) {
        placement_ = DockPlacement();
    }
    DockAt(placement_);
    ComPtr<IDockingWindow> docking;
    if (SUCCEEDED(band_.As(docking))) docking->ShowDW(TRUE);
    ::ShowWindow(hwnd_, SW_SHOW);
    ::SetForegroundWindow(hwnd_);
    opened_ = true;
    return S_OK;
}

bool DockWindow::CreateFrame() noexcept {
    if (!RegisterDockClass(&DockWindow::Procedure)) return false;
    hwnd_ = ::CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kDockWindowClass, L"Navitrel",
                              WS_POPUP | WS_CLIPCHILDREN, 0, 0, kDefaultBandWidth, 400, nullptr, nullptr,
                              ThisProgram(), this);
    if (!hwnd_) return false;
    dpi_ = WindowDpi(hwnd_);
    titleFont_ = MessageFont(dpi_);
    closeButton_ = ::CreateWindowExW(0, L"BUTTON", L"Close", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0,
                                     Px(kCloseButtonSize), Px(kCloseButtonSize), hwnd_,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCloseButtonId)),
                                     ThisProgram(), nullptr);
    return closeButton_ != nullptr;
}

HRESULT DockWindow::HostBand(IUnknown* band, const CLSID& bandClsid) noexcept {
    ComPtr<IObjectWithSite> withSite;
    HRESULT hr = band->QueryInterface(IID_IObjectWithSite, withSite.PutVoid());
    if (FAILED(hr)) return hr;
    hr = DockBrowser::Create(this, bandClsid, browser_);
    if (SUCCEEDED(hr)) hr = DockSite::Create(hwnd_, browser_.Get(), site_);
    if (FAILED(hr)) return hr;
    band_ = ComPtr<IUnknown>(band);
    hr = withSite->SetSite(static_cast<IOleWindow*>(site_.Get()));
    if (FAILED(hr)) {
        // The band may have made its window already: end it the normal way.
        CloseBand();
        return hr;
    }
    ReadBandInfo();
    ComPtr<IOleWindow> window;
    HWND bandWindow = nullptr;
    if (SUCCEEDED(band_.As(window)) && SUCCEEDED(window->GetWindow(&bandWindow)) && ::IsWindow(bandWindow))
        bandWindow_ = bandWindow;
    return S_OK;
}

// The band's title and the width it asks for.
void DockWindow::ReadBandInfo() noexcept {
    ComPtr<IDeskBand> deskBand;
    if (FAILED(band_.As(deskBand))) return;
    DESKBANDINFO info{};
    info.dwMask = DBIM_MINSIZE | DBIM_MAXSIZE | DBIM_INTEGRAL | DBIM_ACTUAL | DBIM_TITLE | DBIM_MODEFLAGS |
                  DBIM_BKCOLOR;
    info.ptActual.x = -1;
    info.ptMinSize.x = -1;
    if (FAILED(deskBand->GetBandInfo(0, DBIF_VIEWMODE_VERTICAL, &info))) return;
    if (info.dwMask & DBIM_TITLE) {
        info.wszTitle[ARRAYSIZE(info.wszTitle) - 1] = L'\0';
        try {
            title_ = info.wszTitle;
        } catch (...) {
            title_.clear();
        }
    }
    int width = Px(kDefaultBandWidth);
    if ((info.dwMask & DBIM_ACTUAL) && info.ptActual.x > 0) width = info.ptActual.x;
    if ((info.dwMask & DBIM_MINSIZE) && info.ptMinSize.x > width) width = info.ptMinSize.x;
    bandWidth_ = width;
}

void DockWindow::CloseBand() noexcept {
    if (band_) {
        ComPtr<IDockingWindow> docking;
        if (SUCCEEDED(band_.As(docking))) {
            docking->ShowDW(FALSE);
            docking->CloseDW(0);  // the band writes its files
        }
        ComPtr<IObjectWithSite> withSite;
        if (SUCCEEDED(band_.As(withSite))) withSite->SetSite(nullptr);
        docking.Reset();
        withSite.Reset();
        band_.Reset();
    }
    if (site_) site_->Detach();
    if (browser_) browser_->Detach();
    site_.Reset();
    browser_.Reset();
    bandWindow_ = nullptr;
}

void DockWindow::RequestClose() noexcept {
    // The band is inside one of its own calls: it ends once that is over.
    if (hwnd_) ::PostMessageW(hwnd_, WM_CLOSE, 0, 0);
}

void DockWindow::DockAt(const DockPlacement& placement) noexcept {
    if (!hwnd_) return;
    const HMONITOR monitor = FindDockMonitor(placement.monitor);
    const RECT area = MonitorArea(monitor);
    const RECT rc = appBar_.Claim(placement.edge, area, bandWidth_);
    placement_.edge = placement.edge;
    try {
        placement_.monitor = MonitorDevice(monitor);
    } catch (...) {
        placement_.monitor.clear();
    }
    ::SetWindowPos(hwnd_, HWND_TOPMOST, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, SWP_NOACTIVATE);
}

void DockWindow::LayOut() noexcept {
    RECT client{};
    ::GetClientRect(hwnd_, &client);
    const int strip = Px(kFrameHeight);
    const int button = Px(kCloseButtonSize);
    ::SetWindowPos(closeButton_, nullptr, client.right - button - Px(2), (strip - button) / 2, button, button,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    if (::IsWindow(bandWindow_)) {
        ::SetWindowPos(bandWindow_, nullptr, 0, strip, client.right,
                       std::max(0, static_cast<int>(client.bottom) - strip), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ::InvalidateRect(hwnd_, nullptr, TRUE);
}

// The frame strip but for the close button: pressing there moves the dock.
RECT DockWindow::GripRect() const noexcept {
    RECT client{};
    ::GetClientRect(hwnd_, &client);
    return RECT{0, 0, std::max(0, static_cast<int>(client.right) - Px(kCloseButtonSize + 4)), Px(kFrameHeight)};
}

int DockWindow::Px(int value) const noexcept { return ScaleToDpi(value, dpi_); }

// The dock moved to a monitor of another scale (or the scale changed): the
// strip is drawn at the new DPI and the dock claims its edge again at the
// band's new width (the band's window has the new DPI already; it lays itself
// out when it hears of it, after this).
void DockWindow::OnDpiChanged(UINT dpi) noexcept {
    if (dpi == 0 || dpi == dpi_) return;
    dpi_ = dpi;
    titleFont_ = MessageFont(dpi_);
    ReadBandInfo();
    DockAt(placement_);
    LayOut();
}

// The strip shows the new title; a new width claims the edge again.
void DockWindow::OnBandInfoChanged() noexcept {
    const int width = bandWidth_;
    ReadBandInfo();
    if (bandWidth_ != width) DockAt(placement_);
    LayOut();
}

LRESULT DockWindow::WindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case DockSite::kBandInfoChangedMessage:
        OnBandInfoChanged();
        return 0;
    case WM_NCCREATE:
        hwnd_ = hwnd;
        break;
    case WM_SIZE:
        LayOut();
        return 0;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == kCloseButtonId && HIWORD(wParam) == BN_CLICKED) {
            RequestClose();
            return 0;
        }
        break;
    case WM_DRAWITEM:
        return OnDrawItem(wParam, lParam);
    case WM_MEASUREITEM:
        return OnMeasureItem(wParam, lParam);
    case WM_LBUTTONDOWN:
        OnGripPressed(lParam);
        return 0;
    case WM_LBUTTONUP:
        OnGripReleased();
        return 0;
    case WM_CAPTURECHANGED:
        draggingGrip_ = false;
        return 0;
    case WM_SETCURSOR:
        if (OnSetCursor(lParam)) return TRUE;
        break;
    case WM_ACTIVATE: {
        appBar_.Activated();
        // The default handling puts the focus on the dock window itself; the bar takes it from there.
        const LRESULT result = ::DefWindowProcW(hwnd, msg, wParam, lParam);
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) FocusBand();
        return result;
    }
    case WM_WINDOWPOSCHANGED:
        appBar_.WindowPosChanged();
        break;  // on to DefWindowProc, which sends WM_SIZE
    case WM_DISPLAYCHANGE:
        DockAt(placement_);
        return 0;
    case WM_DPICHANGED:
        OnDpiChanged(HIWORD(wParam));
        return 0;
    case kAppBarCallback:
        OnAppBarNotify(wParam, lParam);
        return 0;
    case WM_ENDSESSION:
        // The session ends without WM_CLOSE: the band saves its files now.
        if (wParam) CloseBand();
        return 0;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_NCDESTROY:
        hwnd_ = nullptr;
        closeButton_ = nullptr;
        break;
    default:
        if (msg == ActivateMessage() && msg != 0) {
            BringToFront();
            return TRUE;
        }
        break;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

bool DockWindow::TranslateBandKeys(MSG& msg) noexcept {
    if (!band_ || msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
    ComPtr<IInputObject> input;
    if (FAILED(band_.As(input)) || input->HasFocusIO() != S_OK) return false;
    return input->TranslateAcceleratorIO(&msg) == S_OK;
}

void DockWindow::FocusBand() noexcept {
    ComPtr<IInputObject> input;
    if (band_ && SUCCEEDED(band_.As(input))) input->UIActivateIO(TRUE, nullptr);
}

void DockWindow::OnClose() noexcept {
    if (closing_) return;
    closing_ = true;
    CloseBand();
    appBar_.Remove();
    ::DestroyWindow(hwnd_);
}

void DockWindow::OnDestroy() noexcept {
    CloseBand();
    appBar_.Remove();
    if (opened_) ::PostQuitMessage(kExitClosed);
}

// The frame strip: a grip of two raised bars, the band's title and an etched
// line below; the close button draws itself.
void DockWindow::OnPaint() noexcept {
    PaintScope paint(hwnd_);
    const HDC dc = paint.Dc();
    RECT client{};
    ::GetClientRect(hwnd_, &client);
    const int strip = Px(kFrameHeight);
    for (int bar = 0; bar < 2; ++bar) {
        RECT grip{Px(3 + bar * 4), Px(4), Px(6 + bar * 4), strip - Px(4)};
        ::DrawEdge(dc, &grip, BDR_RAISEDINNER, BF_RECT);
    }
    RECT edge{0, strip - 2, client.right, strip};
    ::DrawEdge(dc, &edge, EDGE_ETCHED, BF_BOTTOM);
    RECT text{Px(kGripWidth + 4), 0, client.right - Px(kCloseButtonSize + 6), strip - 2};
    const std::wstring& title = title_.empty() ? std::wstring(L"Navitrel") : title_;
    SelectScope font(dc, titleFont_.Get());
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
    ::DrawTextW(dc, title.c_str(), static_cast<int>(title.size()), &text,
                DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
}

// The close button is drawn as a caption's close button; owner-drawn
// controls of the band get their requests back, as in Explorer's frame.
LRESULT DockWindow::OnDrawItem(WPARAM wParam, LPARAM lParam) noexcept {
    auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    if (!draw || draw->CtlType == ODT_MENU) return ::DefWindowProcW(hwnd_, WM_DRAWITEM, wParam, lParam);
    if (draw->hwndItem == closeButton_) {
        RECT rc = draw->rcItem;
        UINT state = DFCS_CAPTIONCLOSE | DFCS_FLAT;
        if (draw->itemState & ODS_SELECTED) state |= DFCS_PUSHED;
        ::DrawFrameControl(draw->hDC, &rc, DFC_CAPTION, state);
        return TRUE;
    }
    if (draw->hwndItem && ::GetParent(draw->hwndItem) == hwnd_)
        return ::SendMessageW(draw->hwndItem, WM_DRAWITEM, wParam, lParam);
    return ::DefWindowProcW(hwnd_, WM_DRAWITEM, wParam, lParam);
}

LRESULT DockWindow::OnMeasureItem(WPARAM wParam, LPARAM lParam) noexcept {
    auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (measure && measure->CtlType != ODT_MENU) {
        HWND control = ::GetDlgItem(hwnd_, static_cast<int>(measure->CtlID));
        if (control && control != closeButton_) return ::SendMessageW(control, WM_MEASUREITEM, wParam, lParam);
    }
    return ::DefWindowProcW(hwnd_, WM_MEASUREITEM, wParam, lParam);
}

void DockWindow::OnAppBarNotify(WPARAM notification, LPARAM lParam) noexcept {
    switch (notification) {
    case ABN_POSCHANGED:
        // Another bar or the taskbar moved: take the strip again.
        DockAt(placement_);
        break;
    case ABN_FULLSCREENAPP:
        // A full-screen window opened (lParam TRUE) or closed: the dock goes
        // below it, and back on top afterwards.
        if (lParam) {
            ::SetWindowPos(hwnd_, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            ::SetWindowPos(hwnd_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        } else {
            ::SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        break;
    default:
        break;
    }
}

void DockWindow::OnGripPressed(LPARAM lParam) noexcept {
    const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    const RECT grip = GripRect();
    if (!::PtInRect(&grip, at)) return;
    draggingGrip_ = true;
    ::SetCapture(hwnd_);
}

// The grip let go: the dock moves to the nearer edge of the monitor under the
// pointer, and remembers it.
void DockWindow::OnGripReleased() noexcept {
    if (!draggingGrip_) return;
    draggingGrip_ = false;
    ::ReleaseCapture();
    POINT at{};
    ::GetCursorPos(&at);
    DockPlacement target;
    try {
        target = PlacementAtPoint(at);
    } catch (...) {
        return;
    }
    if (target.edge == placement_.edge && target.monitor == placement_.monitor) return;
    DockAt(target);
    SaveDockPlacement(placement_);
}

bool DockWindow::OnSetCursor(LPARAM lParam) noexcept {
    if (LOWORD(lParam) != HTCLIENT) return false;
    POINT at{};
    ::GetCursorPos(&at);
    ::ScreenToClient(hwnd_, &at);
    const RECT grip = GripRect();
    if (!draggingGrip_ && !::PtInRect(&grip, at)) return false;
    ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEALL));
    return true;
}

void DockWindow::BringToFront() noexcept {
    ::ShowWindow(hwnd_, SW_SHOWNORMAL);
    ::SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetForegroundWindow(hwnd_);
}

}  // namespace dock
