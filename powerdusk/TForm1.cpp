// The window, its controls in their designed state and its message handlers.
#include "TForm1.h"

#include "Application.h"
#include "LastOption.h"
#include "PowerActions.h"
#include "UserMessages.h"

namespace powerdusk {
namespace {

// Designed place and outer size of the window: a client area of 355 x 118 inside
// the tool-window border it was designed with.
const RECT kFormBounds{120, 40, 120 + 361, 40 + 139};
// Image1 starts at the client origin, as wide as the designed client area and two pixels short of
// its height; ApplySizes later resizes it from the window's outer size.
const RECT kImage1Bounds{0, 0, 355, 116};
const RECT kComboBox1Bounds{8, 88, 8 + 257, 88 + 22};
const RECT kBitBtn1Bounds{274, 88, 274 + 73, 88 + 21};
// Rows the dropped-down list shows before it scrolls.
const int kDropDownRows = 8;
// Entries in index order: ApplyEntryTexts replaces them by position, and BitBtn1Click passes the
// selected position on to the power actions and LastOption.
const wchar_t* const kDesignedItems[] = {L"Shutdown", L"Restart", L"Log Off", L"Sleep"};
const wchar_t kDesignedButtonCaption[] = L"proceed";

// The tool-window border uses kCommonStyle and the single border adds the minimize box;
// SetBorderStyle clears every bit of kSingleStyle before setting one of them, so switching either
// way leaves no stale bit.
const DWORD kCommonStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
const DWORD kSingleStyle = kCommonStyle | WS_MINIMIZEBOX;

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

TForm1::TForm1(Application& application, std::wstring configPath, PowerActions& actions)
    : application_(application), configPath_(std::move(configPath)), actions_(actions) {}

// The window is destroyed only if still open; WM_NCDESTROY sets hwnd_ to null once it is gone.
TForm1::~TForm1() {
    if (hwnd_) ::DestroyWindow(hwnd_);
}

bool TForm1::RegisterClassOnce(HINSTANCE instance) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    // Checking first lets Create run again in the same instance without RegisterClassExW failing
    // because the class already exists.
    if (::GetClassInfoExW(instance, kClassName, &existing)) return true;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = ::LoadIconW(nullptr, IDI_APPLICATION);
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // The system colour index plus one is how a window class asks for that colour's brush instead
    // of a brush handle.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    return ::RegisterClassExW(&windowClass) != 0;
}

bool TForm1::Create(HINSTANCE instance) {
    if (hwnd_ || !RegisterClassOnce(instance)) return false;
    ::CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, application_.Title().c_str(), kCommonStyle,
                      kFormBounds.left, kFormBounds.top, Width(kFormBounds), Height(kFormBounds),
                      nullptr, nullptr, instance, this);
    // CreateWindowExW's result is not kept: WindowProc sets hwnd_ during WM_NCCREATE from the this
    // pointer passed as creation data, so a null hwnd_ here means creation failed.
    if (!hwnd_) return false;
    // Destroying the half-built window runs ForgetWindow on WM_NCDESTROY, which sets hwnd_ back to
    // null.
    if (!CreateControls(instance)) {
        ::DestroyWindow(hwnd_);
        return false;
    }
    return true;
}

bool TForm1::CreateControls(HINSTANCE instance) {
    if (!image1_.Create(hwnd_, instance, Image1Id, kImage1Bounds)) return false;
    // The fixed owner-drawn list asks for its row height through WM_MEASUREITEM as it is created,
    // and gets listRowHeight_.
    comboBox1_ = ::CreateWindowExW(
        0, L"COMBOBOX", L"",
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED |
            CBS_HASSTRINGS,
        kComboBox1Bounds.left, kComboBox1Bounds.top, Width(kComboBox1Bounds),
        Height(kComboBox1Bounds), hwnd_, reinterpret_cast<HMENU>(ComboBox1Id), instance, nullptr);
    bitBtn1_ = ::CreateWindowExW(
        0, L"BUTTON", kDesignedButtonCaption, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW,
        kBitBtn1Bounds.left, kBitBtn1Bounds.top, Width(kBitBtn1Bounds), Height(kBitBtn1Bounds),
        hwnd_, reinterpret_cast<HMENU>(BitBtn1Id), instance, nullptr);
    // A missing list or button fails the whole creation. Fonts are then given without a redraw,
    // since the window is still hidden.
    if (!comboBox1_ || !bitBtn1_) return false;
    ::SendMessageW(comboBox1_, WM_SETFONT, reinterpret_cast<WPARAM>(listFont_.Handle()), FALSE);
    ::SendMessageW(bitBtn1_, WM_SETFONT, reinterpret_cast<WPARAM>(buttonFont_.Handle()), FALSE);
    AddDesignedItems();
    // Fits the closed list to its designed 22 pixels and sizes its dropped-down part; the button
    // already stands at its bounds, so only the record is kept.
    SetListBounds(kComboBox1Bounds);
    buttonBounds_ = kBitBtn1Bounds;
    // The picture lies under the list and the button.
    ::SetWindowPos(image1_.Handle(), HWND_BOTTOM, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return true;
}

void TForm1::AddDesignedItems() {
    for (const wchar_t* item : kDesignedItems)
        ::SendMessageW(comboBox1_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
}

void TForm1::Show(int showCommand) {
    ::ShowWindow(hwnd_, showCommand);
    ::UpdateWindow(hwnd_);
    // With no control remembered yet, this puts the focus on the list.
    RestoreFocus();
}

bool TForm1::Contains(HWND hwnd) const {
    return hwnd_ && hwnd && (hwnd == hwnd_ || ::IsChild(hwnd_, hwnd));
}

void TForm1::SelectNextControl(bool backwards) {
    HWND focus = ::GetFocus();
    // A focus outside the form is not used as the starting point; a null start makes the search
    // begin at the first (or last) control.
    HWND next = ::GetNextDlgTabItem(hwnd_, Contains(focus) ? focus : nullptr, backwards);
    if (next) ::SetFocus(next);
}

// Escape closes the window; Enter acts as a click on BitBtn1.
void TForm1::FormKeyPress(wchar_t key) {
    if (key == 27) Close();
    if (key == 13) BitBtn1Click();
}

// Stores the chosen entry as the last option, carries out its action and ends.
// An action the system refuses is told to the user while the window is still open.
void TForm1::BitBtn1Click() {
    int index = static_cast<int>(::SendMessageW(comboBox1_, CB_GETCURSEL, 0, 0));
    // CB_GETCURSEL gives CB_ERR when nothing is selected; every negative result is passed on as
    // -1.
    if (index < 0) index = -1;
    // A choice that cannot be remembered is no reason to tell the user: the
    // action is what was asked for.
    LastOption(configPath_, LastOption::PerUserPath()).Write(index);
    // A false result is reported only for an index IsAction accepts; any other index closes the
    // window without a message.
    if (!actions_.CarryOut(index) && PowerActions::IsAction(index))
        ShowFailure(RefusedRequestText(index, actions_.LastError()));
    // Closing destroys the window, and its WM_DESTROY ends the message loop.
    Close();
}

// The box carries the application's title, as every message of the program does.
void TForm1::ShowFailure(const std::wstring& text) {
    ::MessageBoxW(hwnd_, text.c_str(), application_.Title().c_str(), MB_OK | MB_ICONERROR);
}

void TForm1::Close() {
    if (hwnd_) ::DestroyWindow(hwnd_);
}

// --- Properties -------------------------------------------------------------

void TForm1::SetBorderStyle(BorderStyle style) {
    // Both style words are read and only the border bits are replaced, so other style bits stay;
    // SWP_FRAMECHANGED below makes the system recompute the non-client area.
    bool tool = style == BorderStyle::ToolWindow;
    LONG_PTR styleBits =
        ::GetWindowLongPtrW(hwnd_, GWL_STYLE) & ~static_cast<LONG_PTR>(kSingleStyle);
    LONG_PTR exStyle =
        ::GetWindowLongPtrW(hwnd_, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_TOOLWINDOW);
    ::SetWindowLongPtrW(hwnd_, GWL_STYLE, styleBits | (tool ? kCommonStyle : kSingleStyle));
    ::SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, exStyle | (tool ? WS_EX_TOOLWINDOW : 0));
    // The outer size stays; the client area follows the new border.
    ::SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// The window rectangle is in screen coordinates; only its width and height are used, so where the
// window stands does not matter.
SIZE TForm1::OuterSize() const {
    RECT r{};
    ::GetWindowRect(hwnd_, &r);
    return SIZE{Width(r), Height(r)};
}

// Only the width changes; the height is read back from the current window. SetOuterHeight does the
// same the other way round.
void TForm1::SetOuterWidth(int width) {
    ::SetWindowPos(hwnd_, nullptr, 0, 0, width, OuterSize().cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm1::SetOuterHeight(int height) {
    ::SetWindowPos(hwnd_, nullptr, 0, 0, OuterSize().cx, height,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// An empty optional keeps the picture's current extent on that side, so ApplySizes can set height
// and width in separate steps.
void TForm1::SetImage1Size(std::optional<int> width, std::optional<int> height) {
    RECT r{};
    ::GetWindowRect(image1_.Handle(), &r);
    ::SetWindowPos(image1_.Handle(), nullptr, 0, 0, width ? *width : Width(r),
                   height ? *height : Height(r), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The closed list is as high as its bounds; its window reaches further down to
// hold the dropped-down rows. The frame around the selection field differs
// between systems, so the field is set and measured until the list fits.
void TForm1::SetListBounds(const RECT& bounds) {
    // The bounds are kept first, so later changes start from them. The window height set at the
    // end adds eight rows and two pixels, e.g. 22 + 8 × 14 + 2 = 136 with the designed rows.
    listBounds_ = bounds;
    // Index -1 asks for the selection field's height rather than a row's.
    int field = static_cast<int>(
        ::SendMessageW(comboBox1_, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    // Each attempt corrects the field by the gap between wanted and measured closed heights; e.g.
    // bounds 22 high, closed list 24 with a field of 18: the field becomes 16, and the next
    // measurement of 22 ends the loop. At most three attempts; a field of zero or less stops it.
    for (int attempt = 0; attempt < 3; ++attempt) {
        RECT closed{};
        ::GetWindowRect(comboBox1_, &closed);
        field += Height(bounds) - Height(closed);
        if (Height(closed) == Height(bounds) || field <= 0) break;
        ::SendMessageW(comboBox1_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
    }
    ::SetWindowPos(comboBox1_, nullptr, bounds.left, bounds.top, Width(bounds),
                   Height(bounds) + kDropDownRows * listRowHeight_ + 2,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm1::SetButtonBounds(const RECT& bounds) {
    // Kept so that ApplyControlPositions can move the button by its recorded size.
    buttonBounds_ = bounds;
    ::SetWindowPos(bitBtn1_, nullptr, bounds.left, bounds.top, Width(bounds), Height(bounds),
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm1::ChangeFont(HWND control, const ControlFont& font, UniqueFont previous) {
    // A null previous font leaves the control as it is; otherwise previous stays alive until the
    // control has been switched to the new font.
    if (!previous) return;
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.Handle()), TRUE);
    if (control != comboBox1_) return;
    // The list's rows become as high as the new font's characters; the closed
    // list keeps its bounds.
    listRowHeight_ = font.CharacterHeight();
    ::SendMessageW(comboBox1_, CB_SETITEMHEIGHT, 0, listRowHeight_);
    // Index 0 above sets the dropped-down rows' height; refitting the bounds then corrects the
    // selection field and the dropped-down height for the new rows.
    SetListBounds(listBounds_);
}

void TForm1::SetEntryText(int index, const std::wstring& text) {
    ::SendMessageW(comboBox1_, CB_DELETESTRING, index, 0);
    ::SendMessageW(comboBox1_, CB_INSERTSTRING, index, reinterpret_cast<LPARAM>(text.c_str()));
}

// --- Messages ---------------------------------------------------------------

LRESULT CALLBACK TForm1::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE carries the creation data with the form's pointer, which is stored in the window
    // for every later message; messages that come earlier find no pointer and get the default
    // handling.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* self = static_cast<TForm1*>(create->lpCreateParams);
        self->hwnd_ = hwnd;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<TForm1*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return ::DefWindowProcW(hwnd, message, wParam, lParam);
    // An exception must not leave through the system's callback; one thrown by a handler gives
    // that message the default handling instead.
    try {
        return self->HandleMessage(message, wParam, lParam);
    } catch (...) {
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

LRESULT TForm1::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        CommandFromControl(wParam);
        return 0;
    case WM_MEASUREITEM:
        return MeasureListRow(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
    case WM_DRAWITEM:
        return DrawOwnerControl(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_ACTIVATE:
        // The focused control is remembered on deactivation, and the default handling still runs.
        RememberFocus(wParam);
        break;
    case WM_SETFOCUS:
        // Returning without the default handling keeps the focus off the bare form and on one of
        // its controls.
        RestoreFocus();
        return 0;
    case WM_DESTROY:
        EndProgram();
        return 0;
    // WM_NCDESTROY is the last message the window gets, so the form lets go of it only here.
    case WM_NCDESTROY:
        ForgetWindow();
        return 0;
    default:
        break;
    }
    return ::DefWindowProcW(hwnd_, message, wParam, lParam);
}

void TForm1::CommandFromControl(WPARAM wParam) {
    // Only a click of BitBtn1 is acted on; Enter reaches BitBtn1Click through FormKeyPress
    // instead.
    if (LOWORD(wParam) == BitBtn1Id && HIWORD(wParam) == BN_CLICKED) BitBtn1Click();
}

LRESULT TForm1::MeasureListRow(MEASUREITEMSTRUCT& item) {
    // Every row of the fixed owner-drawn list gets listRowHeight_; other controls are not measured
    // here.
    if (item.CtlType != ODT_COMBOBOX || item.CtlID != ComboBox1Id) return FALSE;
    item.itemHeight = static_cast<UINT>(listRowHeight_);
    return TRUE;
}

// The list and the button draw themselves so that their texts take their font colours.
LRESULT TForm1::DrawOwnerControl(const DRAWITEMSTRUCT& item) {
    if (item.CtlType == ODT_COMBOBOX && item.CtlID == ComboBox1Id) {
        DrawListRow(item);
        return TRUE;
    }
    if (item.CtlType == ODT_BUTTON && item.CtlID == BitBtn1Id) {
        DrawButton(item);
        return TRUE;
    }
    return FALSE;
}

void TForm1::DrawListRow(const DRAWITEMSTRUCT& item) {
    bool selected = (item.itemState & ODS_SELECTED) != 0;
    RECT row = item.rcItem;
    ::FillRect(item.hDC, &row, ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // itemID is -1 when there is no item to draw, such as a list without a selection: then only
    // the background and the focus rectangle are drawn.
    if (item.itemID != static_cast<UINT>(-1)) {
        wchar_t text[260] = {};
        // The text is fetched only if it fits the buffer with its terminator (at most 259
        // characters); a longer entry draws as an empty row.
        if (::SendMessageW(item.hwndItem, CB_GETLBTEXTLEN, item.itemID, 0) < 260)
            ::SendMessageW(item.hwndItem, CB_GETLBTEXT, item.itemID,
                           reinterpret_cast<LPARAM>(text));
        SelectScope font(item.hDC, listFont_.Handle());
        ::SetBkMode(item.hDC, TRANSPARENT);
        // A selected row takes the system highlight text colour, others the list font's colour; a
        // disabled item is grey either way.
        COLORREF color = selected ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : listFont_.Color();
        if (item.itemState & ODS_DISABLED) color = ::GetSysColor(COLOR_GRAYTEXT);
        ::SetTextColor(item.hDC, color);
        RECT textRect = row;
        textRect.left += 2;
        ::DrawTextW(item.hDC, text, -1, &textRect,
                    DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (item.itemState & ODS_FOCUS) ::DrawFocusRect(item.hDC, &row);
}

void TForm1::DrawButton(const DRAWITEMSTRUCT& item) {
    RECT r = item.rcItem;
    // A pressed button draws its frame sunk and its caption one pixel down and right; the focus
    // rectangle sits four pixels inside the frame.
    UINT state = DFCS_BUTTONPUSH | ((item.itemState & ODS_SELECTED) ? DFCS_PUSHED : 0);
    ::DrawFrameControl(item.hDC, &r, DFC_BUTTON, state);
    wchar_t caption[260] = {};
    ::GetWindowTextW(item.hwndItem, caption, 260);
    SelectScope font(item.hDC, buttonFont_.Handle());
    ::SetBkMode(item.hDC, TRANSPARENT);
    ::SetTextColor(item.hDC, (item.itemState & ODS_DISABLED) ? ::GetSysColor(COLOR_GRAYTEXT)
                                                             : buttonFont_.Color());
    RECT text = r;
    if (item.itemState & ODS_SELECTED) ::OffsetRect(&text, 1, 1);
    ::DrawTextW(item.hDC, caption, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (item.itemState & ODS_FOCUS) {
        RECT focus = r;
        ::InflateRect(&focus, -4, -4);
        ::DrawFocusRect(item.hDC, &focus);
    }
}

void TForm1::RememberFocus(WPARAM activation) {
    // Only deactivation is recorded, and only a control of the form, never the form itself or an
    // outside window, so RestoreFocus can return to it.
    if (LOWORD(activation) != WA_INACTIVE) return;
    HWND focus = ::GetFocus();
    if (focus && focus != hwnd_ && Contains(focus)) lastFocus_ = focus;
}

void TForm1::RestoreFocus() {
    // The remembered control may have been destroyed since; then, and before any was remembered,
    // the list takes the focus.
    HWND target = lastFocus_ && ::IsWindow(lastFocus_) ? lastFocus_ : comboBox1_;
    if (target) ::SetFocus(target);
}

// Closing the window ends the program.
void TForm1::EndProgram() { ::PostQuitMessage(0); }

// With the user data cleared, WindowProc sends any later message to the default handling, and the
// null handles make Close and the destructor do nothing.
void TForm1::ForgetWindow() {
    ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    hwnd_ = nullptr;
    comboBox1_ = nullptr;
    bitBtn1_ = nullptr;
    lastFocus_ = nullptr;
}

}  // namespace powerdusk
