/*
 * Turns a dialog's static control into a link by subclassing it. Attach must come first: it stores
 * the address, builds an underlined copy of the static's font and installs the subclass, which
 * routes messages through OnSubclassMessage. Painting, the hand cursor, focus and keys are handled
 * there, and a click or a key calls Open. Open hands the address to the shell and marks the link
 * visited, which changes the colour it is painted in.
 */
#include "ui/LinkControl.h"

#include <shellapi.h>
#include <windowsx.h>

bool LinkControl::Attach(HWND staticControl, const std::wstring& address) {
    if (!staticControl) return false;
    address_ = address;
    visited_ = false;
    // The static's own font is used, or the stock GUI font when it has none; if its description
    // cannot be read, the underlined font is left as it was.
    HFONT font = reinterpret_cast<HFONT>(::SendMessageW(staticControl, WM_GETFONT, 0, 0));
    LOGFONTW description{};
    if (!font) font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    if (::GetObjectW(font, sizeof(description), &description)) {
        description.lfUnderline = TRUE;
        underlinedFont_.Reset(::CreateFontIndirectW(&description));
    }
    // A static lets the mouse through and is skipped by Tab: a link is neither.
    ::SetWindowLongW(staticControl, GWL_STYLE,
                     ::GetWindowLongW(staticControl, GWL_STYLE) | WS_TABSTOP);
    // If the subclass cannot be installed, the static keeps the tab stop and the address but
    // behaves as a plain static.
    if (!subclass_.Attach(staticControl, this)) return false;
    ::InvalidateRect(staticControl, nullptr, TRUE);
    return true;
}

bool LinkControl::Open() noexcept {
    if (!Hwnd() || address_.empty()) return false;
    SHELLEXECUTEINFOW request{};
    request.cbSize = sizeof(request);
    // SEE_MASK_NOASYNC makes ShellExecuteExW finish its work before returning.
    request.fMask = SEE_MASK_NOASYNC;
    request.hwnd = ::GetParent(Hwnd());
    request.lpVerb = L"open";
    request.lpFile = address_.c_str();
    request.nShow = SW_SHOWNORMAL;
    if (!::ShellExecuteExW(&request)) return false;
    // The link is marked visited only when the shell accepted the address.
    visited_ = true;
    ::InvalidateRect(Hwnd(), nullptr, TRUE);
    return true;
}

bool LinkControl::OnSubclassMessage(HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    result = 0;
    switch (msg) {
    case WM_PAINT: OnPaint(); return true;
    // Answering HTCLIENT makes the static receive mouse messages and the WM_SETCURSOR that shows
    // the hand.
    case WM_NCHITTEST: result = HTCLIENT; return true;
    case WM_SETCURSOR: ::SetCursor(::LoadCursorW(nullptr, IDC_HAND)); result = TRUE; return true;
    case WM_GETDLGCODE: result = OnGetDialogCode(reinterpret_cast<const MSG*>(lParam)); return true;
    case WM_LBUTTONDOWN: OnLeftButtonDown(); return true;
    case WM_LBUTTONUP: OnLeftButtonUp(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); return true;
    // Keys other than Enter and Space return false and go on to the static's own procedure.
    case WM_KEYDOWN: return OnKeyDown(wParam);
    case WM_SETFOCUS:
    // Returning false lets the static also handle the focus change; the repaint adds or removes
    // the focus rectangle.
    case WM_KILLFOCUS: OnFocusChanged(); return false;
    case kGetAddressCharMessage: result = OnGetAddressChar(wParam); return true;
    default: return false;
    }
}

std::wstring LinkControl::Text() const {
    // The buffer holds the length plus one for the terminator, then shrinks to the count copied:
    // for "Home", 5 characters are allocated and 4 are kept.
    std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(Hwnd())) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(Hwnd(), &text[0], static_cast<int>(text.size()))));
    return text;
}

// The text as the static would draw it, in the link's colour and underlined,
// on the background the dialog gives its statics.
void LinkControl::OnPaint() {
    const std::wstring text = Text();
    PaintScope paint(Hwnd());
    HDC dc = paint.Dc();
    RECT client{};
    ::GetClientRect(Hwnd(), &client);
    // The parent is asked for the brush it gives statics, just as the static itself would ask; the
    // text colour it may set is then replaced below.
    auto brush = reinterpret_cast<HBRUSH>(::SendMessageW(::GetParent(Hwnd()), WM_CTLCOLORSTATIC,
                                                         reinterpret_cast<WPARAM>(dc),
                                                         reinterpret_cast<LPARAM>(Hwnd())));
    ::FillRect(dc, &client, brush ? brush : ::GetSysColorBrush(COLOR_BTNFACE));
    SelectScope font(dc, underlinedFont_.Get());
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, visited_ ? kVisitedColor : kLinkColor);
    constexpr UINT kFormat = DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX;
    RECT textRect = client;
    ::DrawTextW(dc, text.c_str(), -1, &textRect, kFormat);
    // The focus rectangle fits the measured text, clipped to the client area so that long wrapped
    // text does not draw it outside.
    if (::GetFocus() == Hwnd()) {
        ::DrawTextW(dc, text.c_str(), -1, &textRect, kFormat | DT_CALCRECT);
        ::IntersectRect(&textRect, &textRect, &client);
        ::DrawFocusRect(dc, &textRect);
    }
}

// Enter reaches the link (not the default button) while it has the focus.
LRESULT LinkControl::OnGetDialogCode(const MSG* message) const noexcept {
    if (message && message->message == WM_KEYDOWN && message->wParam == VK_RETURN) return DLGC_WANTMESSAGE;
    // Apart from Enter, only characters are claimed, so Tab and the arrow keys still move through
    // the dialog.
    return DLGC_WANTCHARS;
}

void LinkControl::OnLeftButtonDown() noexcept {
    ::SetFocus(Hwnd());
    ::SetCapture(Hwnd());
    pressed_ = true;
}

// A click is a press and a release both on the link.
void LinkControl::OnLeftButtonUp(POINT point) noexcept {
    // A press on the link followed by a release outside it opens nothing, and neither does a
    // release without a press on the link.
    const bool wasPressed = pressed_;
    pressed_ = false;
    // Capture is released only if the link still holds it.
    if (::GetCapture() == Hwnd()) ::ReleaseCapture();
    RECT client{};
    ::GetClientRect(Hwnd(), &client);
    if (wasPressed && ::PtInRect(&client, point)) Open();
}

bool LinkControl::OnKeyDown(WPARAM key) noexcept {
    if (key != VK_RETURN && key != VK_SPACE) return false;
    Open();
    return true;
}

void LinkControl::OnFocusChanged() noexcept { ::InvalidateRect(Hwnd(), nullptr, TRUE); }

LRESULT LinkControl::OnGetAddressChar(WPARAM index) const noexcept {
    // An address "ab" answers 'a' for index 0, 'b' for 1, and 0 for index 2 or any higher index.
    return index < address_.size() ? static_cast<LRESULT>(address_[index]) : 0;
}
