/*
 * Hosts a band object as a child frame inside a folder window: a frame window holds a subclassed
 * rebar that paints the band's title strip, a one-button toolbar for closing, and the band's own
 * window below the title. Open gives the band a BarSite through SetSite, reads its band info and
 * finds its window; Show then calls ShowDW(TRUE) and shows the frame; Place sizes the frame and
 * lays out the rebar, close button and band window. Close undoes it in order: ShowDW(FALSE),
 * CloseDW when the services ask for it, SetSite(null), the host's last release, then the site is
 * detached and the windows are destroyed. The SiteServices flags kept from Open decide whether
 * owner-draw messages in the rebar go back to the controls that sent them.
 */
#include "BarFrame.h"

#include <commctrl.h>
#include <algorithm>
#include "BarSite.h"

// The linker's header of the module this code is linked into, so ThisModule is this module's own
// instance handle rather than the process's executable.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace host {

namespace {

constexpr wchar_t kFrameClass[] = L"BaseBar";
constexpr int kDefaultBandWidth = 200;
constexpr int kCloseButtonSize = 18;

HINSTANCE ThisModule() { return reinterpret_cast<HINSTANCE>(&__ImageBase); }

// Registration happens once per module: a class already registered makes later calls return true
// without registering again.
bool RegisterFrameClass(WNDPROC proc) {
    WNDCLASSEXW wc{};
    if (::GetClassInfoExW(ThisModule(), kFrameClass, &wc)) return true;
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = proc;
    wc.hInstance = ThisModule();
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kFrameClass;
    return ::RegisterClassExW(&wc) != 0;
}

// lfHeight is lowered by pointHeightDelta; the default of 0 keeps the system message font
// unchanged, and the stock GUI font is the fallback when the metrics cannot be read.
UniqueHFont MessageFont(int pointHeightDelta = 0) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    LOGFONTW font{};
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        font = metrics.lfMessageFont;
    } else {
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    }
    font.lfHeight -= pointHeightDelta;
    return UniqueHFont(::CreateFontIndirectW(&font));
}

// Line height of font on the window's DC; CreateWindows adds 8 and keeps at least 20, so a
// 15-pixel font gives a 23-pixel title strip.
int TextHeight(HWND hwnd, HFONT font) {
    WindowDc dc(hwnd);
    SelectScope select(dc.Get(), font);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc.Get(), &metrics);
    return metrics.tmHeight;
}

}  // namespace

// A frame dropped while still open gives its band the full closing sequence.
BarFrame::~BarFrame() { Close(); }

HRESULT BarFrame::Open(HWND folderWindow, IUnknown* band, REFCLSID clsid, IServiceProvider* browser,
                       const SiteServices& services) noexcept {
    // Checked before Close, so a bad call leaves a bar already open untouched.
    if (!band || !folderWindow) return E_INVALIDARG;
    // Opening again first ends any band hosted before.
    Close();
    ComPtr<IObjectWithSite> withSite;
    HRESULT hr = band->QueryInterface(IID_IObjectWithSite, withSite.PutVoid());
    // A band without IObjectWithSite is refused before any window is made.
    if (FAILED(hr)) return hr;
    if (!CreateWindows(folderWindow)) return E_FAIL;
    // If the site cannot be made, the windows just created are destroyed again and nothing stays
    // in the folder window.
    site_ = BarSite::Create(rebar_, browser, services);
    if (!site_) {
        DestroyWindows();
        return E_OUTOFMEMORY;
    }
    // band_ is held before SetSite so that Close can reach the band when SetSite fails.
    band_ = ComPtr<IUnknown>(band);
    clsid_ = clsid;
    // Kept for Close (closeBeforeRelease) and for the rebar subclass (handOwnerDrawBack).
    services_ = services;
    hr = withSite->SetSite(static_cast<IOleWindow*>(site_));
    if (FAILED(hr)) {
        // The band may have made its window already; end it the normal way so
        // nothing is left in the rebar that outlives its object.
        Close();
        return hr;
    }
    // Band info is read only after SetSite, once the band has its site.
    ReadBandInfo();
    ComPtr<IOleWindow> window;
    if (SUCCEEDED(band_.As(window))) {
        HWND bandWindow = nullptr;
        // A band with no valid window leaves bandWindow_ null; PlaceBandWindow and the owner-draw
        // lookup then skip it.
        if (SUCCEEDED(window->GetWindow(&bandWindow)) && ::IsWindow(bandWindow)) bandWindow_ = bandWindow;
    }
    return S_OK;
}

void BarFrame::Show() noexcept {
    if (!band_) return;
    ComPtr<IDockingWindow> docking;
    // ShowDW comes before the frame is shown; SW_SHOWNA shows it without taking activation from
    // the folder window.
    if (SUCCEEDED(band_.As(docking))) docking->ShowDW(TRUE);
    ::ShowWindow(frame_, SW_SHOWNA);
}

void BarFrame::Close() noexcept {
    // A call back into Close while it runs returns at once; the flag is cleared at the end so a
    // later Open and Close work normally.
    if (closing_) return;
    closing_ = true;
    if (band_) {
        ComPtr<IDockingWindow> docking;
        if (SUCCEEDED(band_.As(docking))) {
            docking->ShowDW(FALSE);
            // CloseDW, in which the band can write its state, is sent only when the services ask
            // for it.
            if (services_.closeBeforeRelease) docking->CloseDW(0);
        }
        ComPtr<IObjectWithSite> withSite;
        // The site is taken away only after ShowDW and CloseDW, while the band can still use it.
        if (SUCCEEDED(band_.As(withSite))) withSite->SetSite(nullptr);
        // The local interface pointers are released first so that band_.Reset drops the host's
        // last reference.
        docking.Reset();
        withSite.Reset();
        band_.Reset();
    }
    if (site_) {
        // site_ is a plain pointer holding one reference: it is detached, released by hand and set
        // to null.
        site_->Detach();
        site_->Release();
        site_ = nullptr;
    }
    bandWindow_ = nullptr;
    title_.clear();
    DestroyWindows();
    // Defaults again, so the next Open starts from its own flags.
    services_ = SiteServices();
    closing_ = false;
}

void BarFrame::Place(const RECT& bounds) noexcept {
    if (!frame_) return;
    ::SetWindowPos(frame_, nullptr, bounds.left, bounds.top, bounds.right - bounds.left,
                   bounds.bottom - bounds.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // A frame that did not change size still lays its band out again.
    OnFrameSize();
}

// The band window fills the rebar below the title strip; a 300-pixel-high rebar with a 23-pixel
// title gives 277, and a rebar lower than the title gives 0.
void BarFrame::PlaceBandWindow() noexcept {
    if (!rebar_ || !::IsWindow(bandWindow_)) return;
    RECT client{};
    ::GetClientRect(rebar_, &client);
    int height = std::max(0, static_cast<int>(client.bottom) - titleHeight_);
    ::SetWindowPos(bandWindow_, nullptr, 0, titleHeight_, client.right, height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

// Only the title is repainted here; a new width takes effect at the next layout.
void BarFrame::RefreshBandInfo() noexcept {
    if (!band_) return;
    ReadBandInfo();
    if (rebar_) ::InvalidateRect(rebar_, nullptr, TRUE);
}

// Asks for everything the host lays out with; the title and width are used.
void BarFrame::ReadBandInfo() {
    ComPtr<IDeskBand> deskBand;
    if (FAILED(band_.As(deskBand))) return;
    DESKBANDINFO info{};
    info.dwMask = DBIM_MINSIZE | DBIM_MAXSIZE | DBIM_INTEGRAL | DBIM_ACTUAL | DBIM_TITLE |
                  DBIM_MODEFLAGS | DBIM_BKCOLOR;
    // Preset to -1; the checks below need values above 0 or above width, so an untouched field
    // keeps the default.
    info.ptActual.x = -1;
    info.ptMinSize.x = -1;
    if (FAILED(deskBand->GetBandInfo(0, DBIF_VIEWMODE_VERTICAL, &info))) return;
    if (info.dwMask & DBIM_TITLE) {
        // The title is cut at the buffer's last character in case the band filled it without a
        // terminator.
        info.wszTitle[sizeof(info.wszTitle) / sizeof(info.wszTitle[0]) - 1] = L'\0';
        title_ = info.wszTitle;
    }
    // With the default 200, ptActual.x 250 gives 250, and a ptMinSize.x of 300 then raises it to
    // 300; ptActual.x 0 with ptMinSize.x 150 stays 200.
    int width = kDefaultBandWidth;
    if ((info.dwMask & DBIM_ACTUAL) && info.ptActual.x > 0) width = info.ptActual.x;
    if ((info.dwMask & DBIM_MINSIZE) && info.ptMinSize.x > width) width = info.ptMinSize.x;
    bandWidth_ = width;
}

bool BarFrame::CreateWindows(HWND folderWindow) {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_COOL_CLASSES | ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&controls);
    if (!RegisterFrameClass(&BarFrame::Procedure)) return false;
    folder_ = folderWindow;
    // Reset before the band info is read; the frame starts kSplitterWidth wider than the band.
    bandWidth_ = kDefaultBandWidth;
    // Made without WS_VISIBLE: the frame stays hidden until Show.
    frame_ = ::CreateWindowExW(0, kFrameClass, L"", WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                               0, 0, bandWidth_ + kSplitterWidth, 100, folderWindow, nullptr,
                               ThisModule(), this);
    if (!frame_) return false;

    // CCS_NORESIZE and CCS_NOPARENTALIGN keep the rebar exactly where OnFrameSize puts it.
    rebar_ = ::CreateWindowExW(0, REBARCLASSNAMEW, L"",
                               WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS |
                                   CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER,
                               0, 0, bandWidth_, 100, frame_,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kRebarId)), ThisModule(), nullptr);
    if (!rebar_) {
        DestroyWindows();
        return false;
    }
    // From here every rebar message passes through OnSubclassMessage.
    rebarSubclass_.Attach(rebar_, this);

    titleFont_ = MessageFont();
    titleHeight_ = std::max(20, TextHeight(rebar_, titleFont_.Get()) + 8);

    // The close toolbar is a child of the rebar, so it sits inside the title strip; TB_SETPARENT
    // below sends its notifications to the frame instead.
    toolbar_ = ::CreateWindowExW(0, TOOLBARCLASSNAMEW, L"",
                                 WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TRANSPARENT |
                                     CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER,
                                 0, 0, kCloseButtonSize, kCloseButtonSize, rebar_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCloseButtonId)),
                                 ThisModule(), nullptr);
    if (!toolbar_) {
        DestroyWindows();
        return false;
    }
    ::SendMessageW(toolbar_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    ::SendMessageW(toolbar_, TB_SETBITMAPSIZE, 0, MAKELPARAM(0, 0));
    // Notifications and the button's WM_COMMAND go to the frame.
    ::SendMessageW(toolbar_, TB_SETPARENT, reinterpret_cast<WPARAM>(frame_), 0);
    TBBUTTON button{};
    button.iBitmap = I_IMAGENONE;
    button.idCommand = kCloseCommand;
    button.fsState = TBSTATE_ENABLED;
    button.fsStyle = BTNS_BUTTON;
    button.iString = -1;  // no text: the frame draws the cross (DrawCloseGlyph)
    ::SendMessageW(toolbar_, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
    ::SendMessageW(toolbar_, TB_SETBUTTONSIZE, 0, MAKELPARAM(kCloseButtonSize - 2, kCloseButtonSize - 2));
    return true;
}

void BarFrame::DestroyWindows() {
    // The subclass is removed before the windows go; the rebar and toolbar are destroyed with the
    // frame, their parent.
    rebarSubclass_.Detach();
    if (frame_) {
        Forget(frame_);
        ::DestroyWindow(frame_);
    }
    frame_ = rebar_ = toolbar_ = nullptr;
    titleFont_.Reset();
    titleHeight_ = 0;
}

// The rebar covers the frame except its rightmost kSplitterWidth pixels.
void BarFrame::OnFrameSize() {
    if (!frame_ || !rebar_) return;
    RECT client{};
    ::GetClientRect(frame_, &client);
    int width = std::max(0, static_cast<int>(client.right) - kSplitterWidth);
    ::SetWindowPos(rebar_, nullptr, 0, 0, width, client.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    PlaceCloseButton();
    PlaceBandWindow();
}

void BarFrame::PlaceCloseButton() {
    RECT client{};
    ::GetClientRect(rebar_, &client);
    // Right-aligned 2 pixels from the edge and centred in the title strip: with a 23-pixel strip,
    // y is (23 - 18) / 2 = 2.
    int x = std::max(0, static_cast<int>(client.right) - kCloseButtonSize - 2);
    int y = std::max(0, (titleHeight_ - kCloseButtonSize) / 2);
    ::SetWindowPos(toolbar_, nullptr, x, y, kCloseButtonSize, kCloseButtonSize,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT BarFrame::WindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SIZE:
        OnFrameSize();
        return 0;
    case WM_COMMAND:
        // The close button: the folder window closes the bar once this click is over.
        if (LOWORD(wParam) == kCloseCommand) {
            ::PostMessageW(folder_, kCloseRequest, 0, 0);
            return 0;
        }
        break;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header && header->hwndFrom == toolbar_ && header->code == NM_CUSTOMDRAW)
            return DrawCloseGlyph(reinterpret_cast<NMTBCUSTOMDRAW*>(lParam));
        break;
    }
    default:
        break;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Every rebar message counts as handled; OnRebarMessage itself passes unhandled ones to
// DefSubclassProc.
bool BarFrame::OnSubclassMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    result = OnRebarMessage(hwnd, msg, wParam, lParam);
    return true;
}

LRESULT BarFrame::OnRebarMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_MEASUREITEM:
        // Owner-draw forwarding happens only when the services ask for it; otherwise the rebar's
        // default handling runs.
        if (services_.handOwnerDrawBack) return ForwardMeasureItem(hwnd, wParam, lParam);
        break;
    case WM_DRAWITEM:
        if (services_.handOwnerDrawBack) return ForwardDrawItem(hwnd, wParam, lParam);
        break;
    case WM_DELETEITEM:
        if (services_.handOwnerDrawBack) return ForwardDeleteItem(hwnd, wParam, lParam);
        break;
    case WM_ERASEBKGND:
        EraseRebar(hwnd, reinterpret_cast<HDC>(wParam));
        // Returning 1 tells the caller that the background has been erased.
        return 1;
    case WM_PAINT:
        // PaintTitleArea does the whole paint, so the rebar's own painting does not run.
        PaintTitleArea(hwnd);
        return 0;
    case WM_SIZE:
        ::InvalidateRect(hwnd, nullptr, TRUE);
        break;
    case BarSite::kBandInfoChanged: {
        // The folder window reads the band's sizes and lays itself out again
        // whenever it is sized: it is sized at its present size.
        RECT client{};
        // A folder window without a readable client area gets no message.
        if (folder_ && ::GetClientRect(folder_, &client))
            ::SendMessageW(folder_, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
        return 0;
    }
    default:
        break;
    }
    return ::DefSubclassProc(hwnd, msg, wParam, lParam);
}

// Owner-drawn controls in the rebar (the band's list box) send these to their
// parent; the control itself gets them, so its own window procedure draws.
LRESULT BarFrame::ForwardMeasureItem(HWND rebar, WPARAM wParam, LPARAM lParam) {
    auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (measure && measure->CtlType != ODT_MENU) {
        HWND control = nullptr;
        // The band window is matched first by its control ID; otherwise a direct child of the
        // rebar with that ID is looked up.
        if (::IsWindow(bandWindow_) && ::GetDlgCtrlID(bandWindow_) == static_cast<int>(measure->CtlID))
            control = bandWindow_;
        else
            control = ::GetDlgItem(rebar, static_cast<int>(measure->CtlID));
        // The close toolbar is never sent these.
        if (control && control != toolbar_) return ::SendMessageW(control, WM_MEASUREITEM, wParam, lParam);
    }
    return ::DefSubclassProc(rebar, WM_MEASUREITEM, wParam, lParam);
}

LRESULT BarFrame::ForwardDrawItem(HWND rebar, WPARAM wParam, LPARAM lParam) {
    auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    // Only direct children of the rebar other than the toolbar get the message back.
    if (draw && draw->CtlType != ODT_MENU && draw->hwndItem && draw->hwndItem != toolbar_ &&
        ::GetParent(draw->hwndItem) == rebar) {
        return ::SendMessageW(draw->hwndItem, WM_DRAWITEM, wParam, lParam);
    }
    return ::DefSubclassProc(rebar, WM_DRAWITEM, wParam, lParam);
}

LRESULT BarFrame::ForwardDeleteItem(HWND rebar, WPARAM wParam, LPARAM lParam) {
    auto* item = reinterpret_cast<DELETEITEMSTRUCT*>(lParam);
    if (item && item->hwndItem && item->hwndItem != toolbar_ && ::GetParent(item->hwndItem) == rebar)
        return ::SendMessageW(item->hwndItem, WM_DELETEITEM, wParam, lParam);
    return ::DefSubclassProc(rebar, WM_DELETEITEM, wParam, lParam);
}

// Background of the rebar, in its coordinates: the face colour under the title
// area, the window colour below. The transparent close button erases through this.
void BarFrame::EraseRebar(HWND rebar, HDC dc) {
    RECT client{};
    ::GetClientRect(rebar, &client);
    RECT title{0, 0, client.right, titleHeight_};
    ::FillRect(dc, &title, ::GetSysColorBrush(COLOR_BTNFACE));
    RECT below{0, titleHeight_, client.right, client.bottom};
    ::FillRect(dc, &below, ::GetSysColorBrush(COLOR_WINDOW));
}

// The title area: the band's title with an etched line below.
void BarFrame::PaintTitleArea(HWND rebar) {
    PaintScope paint(rebar);
    RECT client{};
    ::GetClientRect(rebar, &client);
    RECT edge{0, titleHeight_ - 2, client.right, titleHeight_};
    ::DrawEdge(paint.Dc(), &edge, EDGE_ETCHED, BF_BOTTOM);
    // Text starts 6 pixels in and stops before the close button; long titles end in an ellipsis.
    RECT text{6, 0, client.right - kCloseButtonSize - 6, titleHeight_ - 2};
    SelectScope font(paint.Dc(), titleFont_.Get());
    ::SetBkMode(paint.Dc(), TRANSPARENT);
    ::SetTextColor(paint.Dc(), ::GetSysColor(COLOR_BTNTEXT));
    ::DrawTextW(paint.Dc(), title_.c_str(), static_cast<int>(title_.size()), &text,
                DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
}

// The toolbar draws the flat button; a cross is drawn on it afterwards.
LRESULT BarFrame::DrawCloseGlyph(NMTBCUSTOMDRAW* draw) {
    // Asking for item draws and then post-paint lets the toolbar draw the flat button first and
    // the cross go on top.
    switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
        return CDRF_NOTIFYPOSTPAINT;
    case CDDS_ITEMPOSTPAINT: {
        const RECT& r = draw->nmcd.rc;
        int size = 7;
        // The 7-pixel cross is centred: a button from 0 to 16 gives left (0 + 16 - 7) / 2 = 4;
        // while pressed it moves one pixel right and down.
        int left = (r.left + r.right - size) / 2;
        int top = (r.top + r.bottom - size) / 2;
        if (draw->nmcd.uItemState & CDIS_SELECTED) {
            ++left;
            ++top;
        }
        UniqueHPen pen(::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNTEXT)));
        SelectScope select(draw->nmcd.hdc, pen.Get());
        // Each diagonal is drawn twice, one pixel apart, giving a two-pixel stroke; the second
        // pair runs from top right to bottom left.
        for (int shift = 0; shift < 2; ++shift) {  // two pixels wide
            ::MoveToEx(draw->nmcd.hdc, left + shift, top, nullptr);
            ::LineTo(draw->nmcd.hdc, left + size + shift, top + size + 1);
            ::MoveToEx(draw->nmcd.hdc, left + size - 1 + shift, top, nullptr);
            ::LineTo(draw->nmcd.hdc, left - 1 + shift, top + size + 1);
        }
        return CDRF_DODEFAULT;
    }
    default:
        return CDRF_DODEFAULT;
    }
}

}  // namespace host
