/*
 * Turns a dialog push button into an owner-drawn colour button through a window subclass. Attach
 * subclasses the button, sets BS_OWNERDRAW and opens the theme; OnSubclassMessage then routes
 * reflected draw and click messages, Enter, mouse tracking and theme changes to the members. A
 * click or Enter runs Pick, which shows a ColorPalette modally and reports the outcome to the
 * parent as WM_NOTIFY messages. hwnd_ is null while no button is attached, and again after the
 * button's WM_NCDESTROY.
 */
#include "ui/ColorPickerButton.h"

#include <commctrl.h>
#include <olectl.h>
#include <vssym32.h>

#include "support/Module.h"
#include "ui/ColorPalette.h"
#include "ui/ColorPickerNotify.h"

namespace {

// Whether visual styles can work in this process: uxtheme.dll is there.
// Probed once, under the module's lock.
bool ThemesAvailable() noexcept {
    // Stays -1 until the first call probes; the lock keeps two threads from probing at once.
    static int available = -1;
    CriticalSectionLock lock(ModuleCriticalSection());
    if (available < 0) {
        HMODULE uxtheme = ::LoadLibraryW(L"uxtheme.dll");
        available = uxtheme ? 1 : 0;
        if (uxtheme) ::FreeLibrary(uxtheme);
    }
    return available == 1;
}

LRESULT OnGetDialogCode(const MSG* message) noexcept {
    // Asks only for Enter key-downs; a null MSG or any other message gives 0.
    return message && message->message == WM_KEYDOWN && message->wParam == VK_RETURN ? DLGC_WANTMESSAGE : 0;
}

void FillSolid(HDC dc, const RECT& rect, COLORREF color) noexcept {
    ::SetBkColor(dc, color);
    ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}
}  // namespace

ColorPickerButton::ColorPickerButton() noexcept : defaultColor_(::GetSysColor(COLOR_APPWORKSPACE)) {}

ColorPickerButton::~ColorPickerButton() { Detach(); }

bool ColorPickerButton::Attach(HWND button) noexcept {
    // Lets go of any button attached before, so one object serves one button at a time.
    Detach();
    if (!subclass_.Attach(button, this)) return false;
    hwnd_ = button;
    ::SetWindowLongW(button, GWL_STYLE, ::GetWindowLongW(button, GWL_STYLE) | BS_OWNERDRAW);
    OpenTheme();
    ::InvalidateRect(button, nullptr, TRUE);
    return true;
}

void ColorPickerButton::Detach() noexcept {
    if (!hwnd_) return;
    CloseTheme();
    subclass_.Detach();
    hwnd_ = nullptr;
}

void ColorPickerButton::OpenTheme() noexcept {
    CloseTheme();
    if (hwnd_ && ThemesAvailable()) theme_ = ::OpenThemeData(hwnd_, L"Button");
}

void ColorPickerButton::CloseTheme() noexcept {
    if (theme_) ::CloseThemeData(theme_);
    theme_ = nullptr;
}

void ColorPickerButton::SetColor(COLORREF color) noexcept {
    color_ = color;
    ::InvalidateRect(hwnd_, nullptr, TRUE);
}

// Returns true with result set for the messages it answers itself; false lets the button's own
// procedure handle the message as well, as happens for mouse, create and destroy messages.
bool ColorPickerButton::OnSubclassMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (msg) {
    case OCM_DRAWITEM:
        OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        result = TRUE;
        return true;
    case OCM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) {
            Pick();
            result = 0;
            return true;
        }
        break;
    case WM_GETDLGCODE:
        // Enter opens the palette as Space does: the dialog must not take it
        // for its default button.
        result = OnGetDialogCode(reinterpret_cast<const MSG*>(lParam)) |
                 WindowSubclass::CallNext(hwnd, msg, wParam, lParam);
        return true;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN) {
            Pick();
            result = 0;
            return true;
        }
        break;
    case WM_MOUSEMOVE:
        OnMouseMove();
        break;
    case WM_MOUSELEAVE:
        OnMouseLeave();
        break;
    case WM_CREATE:
    case WM_THEMECHANGED:
        OpenTheme();
        break;
    case WM_DESTROY:
        CloseTheme();
        break;
    case WM_NCDESTROY:
        // The subclass has gone already; the button is no longer ours.
        CloseTheme();
        hwnd_ = nullptr;
        break;
    default:
        break;
    }
    return false;
}

void ColorPickerButton::OnMouseMove() noexcept {
    // Makes one TrackMouseEvent request each time the mouse enters; the WM_MOUSELEAVE it arranges
    // clears hot_, so the next move asks again.
    if (hot_) return;
    hot_ = true;
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = hwnd_;
    ::_TrackMouseEvent(&track);
    ::InvalidateRect(hwnd_, nullptr, TRUE);
}

void ColorPickerButton::OnMouseLeave() noexcept {
    if (!hot_) return;
    hot_ = false;
    ::InvalidateRect(hwnd_, nullptr, TRUE);
}

RECT ColorPickerButton::DrawFrame(HDC dc, RECT rect, UINT state) noexcept {
    // Themed: draws the push-button background for the state and returns its content rectangle, or
    // the whole rectangle when the theme cannot give one.
    if (theme_) {
        int part = (state & ODS_SELECTED) ? PBS_PRESSED : 0;
        if (state & ODS_DISABLED) part |= PBS_DISABLED;
        if ((state & ODS_HOTLIGHT) || hot_) part |= PBS_HOT;
        else if (state & ODS_DEFAULT) part |= PBS_DEFAULTED;
        ::DrawThemeBackground(theme_, dc, BP_PUSHBUTTON, part, &rect, nullptr);
        RECT content{};
        if (SUCCEEDED(::GetThemeBackgroundContentRect(theme_, dc, BP_PUSHBUTTON, part, &rect, &content))) {
            rect = content;
        }
        return rect;
    }
    // Classic: DFCS_ADJUSTRECT shrinks rect to the face inside the frame, and a pressed face
    // shifts one pixel down and right so the content moves with it.
    UINT frame = DFCS_BUTTONPUSH | DFCS_ADJUSTRECT;
    if (state & ODS_SELECTED) frame |= DFCS_PUSHED;
    if (state & ODS_DISABLED) frame |= DFCS_INACTIVE;
    ::DrawFrameControl(dc, &rect, DFC_BUTTON, frame);
    if (state & ODS_SELECTED) ::OffsetRect(&rect, 1, 1);
    return rect;
}

void ColorPickerButton::OnDrawItem(const DRAWITEMSTRUCT& item) noexcept {
    HDC dc = item.hDC;
    const UINT state = item.itemState;
    RECT rect = DrawFrame(dc, item.rcItem, state);

    if (state & ODS_FOCUS) {
        RECT focus = rect;
        focus.right -= 1;
        ::DrawFocusRect(dc, &focus);
    }
    const int edgeX = ::GetSystemMetrics(SM_CXEDGE);
    const int edgeY = ::GetSystemMetrics(SM_CYEDGE);
    ::InflateRect(&rect, -edgeX, -edgeY);

    // The drop-down arrow: a small filled triangle pointing down.
    const int left = rect.right - edgeX / 2 - 4;
    // With rect.right at 100 and an edge of 2, the arrow spans 95 to 99, its base one pixel above
    // the middle and its tip at 97, one pixel below it.
    const int right = left + 4;
    const int middle = (rect.top + rect.bottom) / 2;
    POINT arrow[3] = {{left, middle - 1}, {right, middle - 1}, {(left + right) / 2, middle + 1}};
    const COLORREF arrowColor = (state & ODS_DISABLED) ? ::GetSysColor(COLOR_GRAYTEXT) : RGB(0, 0, 0);
    {
        UniqueHBrush brush(::CreateSolidBrush(arrowColor));
        UniqueHPen pen(::CreatePen(PS_SOLID, 1, arrowColor));
        // The scopes are declared after the brush and pen, so the old objects are selected back
        // before the brush and pen are deleted.
        SelectScope brushScope(dc, brush.Get());
        SelectScope penScope(dc, pen.Get());
        const int oldFill = ::SetPolyFillMode(dc, WINDING);
        ::Polygon(dc, arrow, 3);
        ::SetPolyFillMode(dc, oldFill);
    }

    // The etched line between swatch and arrow.
    rect.right = left - edgeX / 2;
    ::DrawEdge(dc, &rect, EDGE_ETCHED, BF_RIGHT);
    // Continuing the example, the etched line sits at 94 and the swatch's right edge at 94 - 5 =
    // 89.
    rect.right -= 2 * edgeX + 1;

    if (!(state & ODS_DISABLED)) {
        FillSolid(dc, rect, EffectiveColor());
        ::FrameRect(dc, &rect, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    }
}

void ColorPickerButton::Notify(UINT code) noexcept {
    // Sent rather than posted, so the parent handles it before Pick goes on; color is color_ as it
    // stands and may be CLR_DEFAULT.
    ColorPickerNotify notify{};
    notify.hdr.hwndFrom = hwnd_;
    notify.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(hwnd_));
    notify.hdr.code = code;
    notify.color = color_;
    notify.valid = TRUE;
    ::SendMessageW(::GetParent(hwnd_), WM_NOTIFY, notify.hdr.idFrom, reinterpret_cast<LPARAM>(&notify));
}

void ColorPickerButton::Pick() noexcept {
    ::InvalidateRect(hwnd_, nullptr, TRUE);
    Notify(CPKN_DROPDOWN);
    // Kept so that CPKN_COLORCHANGED goes out only when the accepted colour differs, and not when
    // the user picks the colour already shown.
    const COLORREF old = color_;

    ColorPalette palette(hwnd_, color_, defaultColor_, defaultText_, customText_);
    const bool accepted = palette.Run();
    if (!hwnd_) return;  // the button went away while the palette was open
    // The parent sees CPKN_COLORCHANGED when needed, then CPKN_CLOSEUP, then CPKN_ACCEPTED; on
    // cancel CPKN_CLOSEUP, then CPKN_CANCELLED.
    if (accepted) {
        color_ = palette.Color();
        if (color_ != old) Notify(CPKN_COLORCHANGED);
        Notify(CPKN_CLOSEUP);
        Notify(CPKN_ACCEPTED);
    } else {
        Notify(CPKN_CLOSEUP);
        Notify(CPKN_CANCELLED);
    }
    ::InvalidateRect(hwnd_, nullptr, TRUE);
}
