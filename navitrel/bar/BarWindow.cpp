#include "bar/BarWindow.h"

#include <windowsx.h>
#include <commctrl.h>

#include "model/ItemList.h"
#include "support/DisplayScale.h"
#include "support/Module.h"

namespace {

// The system list box's window procedure: the default procedure of every bar window.
WNDPROC g_listBoxProc = nullptr;
bool g_classReady = false;

constexpr LONG kFrameBits = WS_EX_DLGMODALFRAME | WS_EX_CLIENTEDGE;

// The bar window's control identifier: its owner-draw requests name it.
constexpr int kBarControlId = 0x5253;

}  // namespace

// GDI+ starts with the window (gdiplus_); whether it started is not looked
// at: without GDI+ only its drawing is missing.
BarWindow::BarWindow(BandServices& host) noexcept : band_(host) {}

BarWindow::~BarWindow() {
    iconWorker_.Stop();
    if (!hwnd_ || !::IsWindow(hwnd_)) return;
    HWND hwnd = hwnd_;
    RemoveSiteSubclass();
    items_.FreeAll();
    DetachWindow();
    // A window of this thread goes too; another thread's is only let go of.
    if (::GetWindowThreadProcessId(hwnd, nullptr) == ::GetCurrentThreadId()) ::DestroyWindow(hwnd);
}

// The class is a copy of "LISTBOX" with our name, procedure and module; it
// stays registered until the module unloads. Bars of several folder windows
// come here on their own threads at once: one registers, under the module lock.
bool BarWindow::RegisterBarClass() noexcept {
    CriticalSectionLock lock(ModuleCriticalSection());
    if (g_classReady) return true;
    HINSTANCE module = ModuleInstance();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    if (!::GetClassInfoExW(module, L"LISTBOX", &wc) && !::GetClassInfoExW(nullptr, L"LISTBOX", &wc))
        return false;
    g_listBoxProc = wc.lpfnWndProc;

    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    if (::GetClassInfoExW(module, kClassName, &existing)) {
        g_classReady = true;  // registered before: used as it is
        return true;
    }
    wc.lpszClassName = kClassName;
    wc.lpfnWndProc = Procedure;
    wc.hInstance = module;
    wc.style &= ~CS_GLOBALCLASS;
    if (!::RegisterClassExW(&wc)) return false;
    g_classReady = true;
    return true;
}

void BarWindow::UnregisterBarClass() noexcept {
    CriticalSectionLock lock(ModuleCriticalSection());
    if (!g_classReady) return;
    ::UnregisterClassW(kClassName, ModuleInstance());
    g_classReady = false;
}

HWND BarWindow::Create(HWND parent) noexcept {
    if (!RegisterBarClass()) return nullptr;
    // A window made earlier and never destroyed is let go of: the new one is the bar.
    if (hwnd_) DetachWindow();
    RemoveSiteSubclass();
    HWND hwnd = ::CreateWindowExW(kExStyle, kClassName, L"", kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, parent, reinterpret_cast<HMENU>(kBarControlId),
                                  ModuleInstance(), static_cast<BarWindow*>(this));
    // Sizes are drawn at the window's DPI from now on (rows inserted later get
    // their heights at it; the default font is made again at it).
    if (hwnd) {
        items_.Attach(hwnd, settings_);
        settings_.SetDpi(WindowDpi(hwnd));
        tooltip_.SetDpi(settings_.Dpi());
    }
    // The list box asks its parent to measure and draw the rows; a host that
    // does not hand those requests back (a real rebar keeps them for its own
    // parent) would leave the bar blank. The site's window answers them for
    // the bar, and only for the bar.
    if (hwnd) siteSubclass_.Attach(parent, this);
    return hwnd;
}

void BarWindow::RemoveSiteSubclass() noexcept { siteSubclass_.Detach(); }

bool BarWindow::IsOwnOwnerDraw(UINT msg, WPARAM wParam, LPARAM lParam) const noexcept {
    if (!hwnd_) return false;
    if (msg == WM_DRAWITEM) {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        return item && item->CtlType == ODT_LISTBOX && item->hwndItem == hwnd_;
    }
    if (msg == WM_MEASUREITEM) {
        const auto* item = reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam);
        return item && item->CtlType == ODT_LISTBOX && wParam == WPARAM(kBarControlId) &&
               item->CtlID == UINT(kBarControlId);
    }
    if (msg == WM_DELETEITEM) {
        const auto* item = reinterpret_cast<const DELETEITEMSTRUCT*>(lParam);
        return item && item->CtlType == ODT_LISTBOX && item->hwndItem == hwnd_;
    }
    return false;
}

// The site's window: the bar's own owner-draw requests go to the bar.
bool BarWindow::OnSubclassMessage(HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (!IsOwnOwnerDraw(msg, wParam, lParam)) return false;
    result = ::SendMessageW(hwnd_, msg, wParam, lParam);
    return true;
}

int BarWindow::GetFrameStyle() const noexcept {
    LONG exStyle = ::GetWindowLongW(hwnd_, GWL_EXSTYLE);
    if (exStyle & WS_EX_DLGMODALFRAME) return kFrameModal;
    if (exStyle & WS_EX_CLIENTEDGE) return kFrameClientEdge;
    return kFrameNone;
}

void BarWindow::SetFrameStyle(int value) noexcept {
    LONG oldStyle = ::GetWindowLongW(hwnd_, GWL_EXSTYLE);
    LONG newStyle = oldStyle & ~kFrameBits;
    switch (value) {
    case kFrameNone: break;
    case kFrameModal: newStyle |= WS_EX_DLGMODALFRAME; break;
    case kFrameClientEdge: newStyle |= WS_EX_CLIENTEDGE; break;
    default: return;
    }
    if (newStyle == oldStyle) return;
    ::SetWindowLongW(hwnd_, GWL_EXSTYLE, newStyle);
    ::SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

LRESULT BarWindow::CallListBoxProc(UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
    return ::CallWindowProcW(g_listBoxProc, hwnd_, msg, wParam, lParam);
}

LRESULT BarWindow::DefaultMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
    return ::CallWindowProcW(g_listBoxProc, hwnd, msg, wParam, lParam);
}

// The entries still in the list go with the window, whoever destroys it.
void BarWindow::DetachWindow() noexcept {
    // Accessible objects a reader still holds answer "disconnected" from now on.
    accessible_.reset();
    Forget(hwnd_);
    items_.Detach();
    hwnd_ = nullptr;
    startPending_ = false;
}

// A message that cannot be posted (the queue is full) leaves nothing for
// later: the step is taken now.
void BarWindow::PostStart() noexcept {
    if (!hwnd_) return;
    startPending_ = true;
    if (!::PostMessageW(hwnd_, kFinishStartMessage, kStartFromFiles, 0)) CompleteStart();
}

void BarWindow::CompleteStart() noexcept {
    if (!startPending_ || !hwnd_) return;
    startPending_ = false;
    band_.StartFromFiles();
    // The band may have lost its window meanwhile (a box of the items load).
    if (hwnd_ && !::PostMessageW(hwnd_, kFinishStartMessage, kStartFinish, 0)) band_.FinishStart();
}

void BarWindow::OnFinishStart(WPARAM step) {
    if (step == kStartFromFiles)
        CompleteStart();
    else if (step == kStartFinish && !startPending_)
        band_.FinishStart();
}

// The band is held while one message of its bar is handled: a handler may run
// a modal loop in which the host lets the band go. WM_NCDESTROY ends the
// window's part of the bar, whether its handler returned or threw.
class BarWindow::MessageHold {
public:
    MessageHold(BarWindow& bar, UINT msg) noexcept : bar_(bar), lastMessage_(msg == WM_NCDESTROY) {
        bar_.band_.HoldForMessage();
    }
    ~MessageHold() {
        if (lastMessage_) {
            // A host that destroys the window without closing the bar first:
            // the drop target registration holds the band, so it goes here.
            bar_.dropTarget_.Revoke();
            bar_.DetachWindow();
        }
        // The last reference may go here: nothing touches the bar after it.
        bar_.band_.EndHoldForMessage();
    }
    MessageHold(const MessageHold&) = delete;
    MessageHold& operator=(const MessageHold&) = delete;

private:
    BarWindow& bar_;
    const bool lastMessage_;
};

LRESULT BarWindow::WindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The window made in Create is the bar's from its first message on.
    if (msg == WM_NCCREATE && !hwnd_) hwnd_ = hwnd;
    if (hwnd_ != hwnd) return DefaultMessage(hwnd, msg, wParam, lParam);
    const MessageHold hold(*this, msg);
    const LRESULT result = ProcessMessage(msg, wParam, lParam);
    NoteChangesToShare();
    return result;
}

LRESULT BarWindow::ProcessMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Every change of the rows, whoever makes it, reaches the list box as one
    // of these: the bar then has something its items file does not hold yet
    // (unless the rows are being loaded), and the item list's index looks again.
    switch (msg) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_DELETESTRING:
    case LB_RESETCONTENT:
    case LB_SETITEMDATA: items_.NoteRowMessage(); break;
    default: break;
    }
    // A handler may send messages to the bar; each dispatch has its own flag,
    // and the outer one is back when this one returns or throws.
    struct KeepOuterFlag {
        BOOL& flag;
        const BOOL outer;
        ~KeepOuterFlag() { flag = outer; }
    };
    LRESULT result = 0;
    bool handled = false;
    {
        const KeepOuterFlag keep{messageHandled_, messageHandled_};
        handled = DispatchBarMessage(msg, wParam, lParam, result) || DispatchOwnerDraw(msg, wParam, lParam, result);
    }
    if (handled) return result;
    if (msg != LB_SETCURSEL) return CallListBoxProc(msg, wParam, lParam);
    // Every selection change (keys, hot tracking, a click) is told to screen readers.
    const int before = SelectedRow();
    result = CallListBoxProc(msg, wParam, lParam);
    AnnounceSelection(before);
    return result;
}

// The bar's own messages: true when the handler kept the handled flag.
bool BarWindow::DispatchBarMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    messageHandled_ = TRUE;
    result = 0;
    switch (msg) {
    case WM_CONTEXTMENU: OnContextMenu(x, y); break;
    case WM_LBUTTONUP: OnLeftButtonUp(x, y); break;
    case WM_LBUTTONDOWN: OnLeftButtonDown(wParam, x, y); break;
    case WM_WINDOWPOSCHANGING: OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam)); break;
    case WM_ERASEBKGND: result = OnEraseBackground(reinterpret_cast<HDC>(wParam)); break;
    case WM_PAINT: OnPaint(); break;
    case WM_LBUTTONDBLCLK: IgnoreDoubleClick(); break;
    case WM_MOUSEMOVE: OnMouseMove(wParam, x, y); break;
    case WM_MOUSELEAVE: OnMouseLeave(); break;
    case WM_MOUSEHOVER: OnMouseHover(x, y); break;
    case WM_CAPTURECHANGED: OnCaptureChanged(reinterpret_cast<HWND>(lParam)); break;
    case kIconsArrivedMessage: OnIconsArrived(); break;
    case WM_DESTROY: OnDestroy(); break;
    case kItemsLoadMessage: OnItemsLoad(); break;
    case kFinishItemsLoadMessage: FinishItemsRead(); break;
    case kItemsLeftOutMessage: OnDroppedItemsLeftOut(wParam); break;
    case kDropNamesMessage: OnDropNames(); break;
    case WM_KEYDOWN: OnKeyDown(wParam); break;
    case WM_CHAR: OnChar(static_cast<wchar_t>(wParam)); break;
    case WM_SETFOCUS: OnSetFocus(); break;
    case WM_KILLFOCUS: OnKillFocus(); break;
    case WM_GETOBJECT: result = OnGetObject(wParam, lParam); break;
    case kOpenRowMessage: OnOpenRow(static_cast<int>(wParam)); break;
    case kPublishRowsMessage: OnPublishRows(); break;
    case kFinishStartMessage: OnFinishStart(wParam); break;
    case kSharedRowsMessage: OnSharedRows(); break;
    case kSharedSettingsMessage: OnSharedSettings(); break;
    case WM_TIMER:
        if (wParam == kSharingTimer)
            OnSharingTimer();
        else if (wParam == kFilesTimer && shared_)
            shared_->Poll();
        else
            SetMsgHandled(FALSE);
        break;
    case WM_DPICHANGED_AFTERPARENT: OnDpiChangedAfterParent(); break;
    case WM_SYSCOLORCHANGE: OnSysColorChange(); break;
    case WM_SETTINGCHANGE: OnSettingChange(UINT(wParam), reinterpret_cast<const wchar_t*>(lParam)); break;
    case WM_THEMECHANGED: OnThemeChanged(); break;
    default: return false;
    }
    return messageHandled_ != FALSE;
}

// The owner-draw requests, as the list box sends them to its parent and the
// host (or the site subclass) delivers them here.
bool BarWindow::DispatchOwnerDraw(UINT msg, WPARAM, LPARAM lParam, LRESULT& result) {
    messageHandled_ = TRUE;
    switch (msg) {
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (item && item->hwndItem == hwnd_)
            OnDrawItem(item);
        else
            messageHandled_ = FALSE;  // another window's item
        result = TRUE;
        break;
    }
    case WM_MEASUREITEM:
        OnMeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        result = TRUE;
        break;
    case WM_COMPAREITEM: result = 0; break;  // rows are never compared
    case WM_DELETEITEM:
        OnDeleteItem(reinterpret_cast<const DELETEITEMSTRUCT*>(lParam));
        result = TRUE;
        break;
    default: return false;
    }
    return messageHandled_ != FALSE;
}
