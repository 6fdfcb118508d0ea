/*
 * Shows a popup colour grid under a button and runs its own modal loop with mouse capture until a
 * cell is chosen or the popup is dismissed. Run reads system colours and metrics, builds the
 * window, layout, tips and a logical palette, shows the popup without activating it, then loops
 * until End releases capture. Besides the colour table's cells, the grid may have a default cell
 * and a custom cell, which ColorPaletteLayout places and hit-tests. Choosing the custom cell opens
 * the custom colour dialog only after the popup is gone.
 */
#include "ui/ColorPalette.h"

#include "support/DisplayScale.h"

#include <commctrl.h>
#include <algorithm>
#include <vector>

#include "support/AccessibleList.h"
#include "support/Module.h"
#include "ui/ColorTable.h"
#include "ui/CustomColorDialog.h"

namespace {
// Windows XP and later: the NT platform, version 5.1 or above.
bool IsXpOrLater() noexcept {
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof(version);
    if (!::GetVersionExW(&version)) return false;
    if (version.dwPlatformId != VER_PLATFORM_WIN32_NT) return false;
    // Major and minor are compared together here, so 6.0 and 10.0 both count as later.
    return version.dwMajorVersion > 5 || (version.dwMajorVersion == 5 && version.dwMinorVersion >= 1);
}

COLORREF Blend(COLORREF highlight, COLORREF menu) noexcept {
    // Each channel is about 19% highlight and 81% menu colour. Highlight 0 over menu 255 gives (0
    // + 207*255) >> 8 = 206, and both at 255 give 254.
    auto channel = [](int h, int m) { return static_cast<BYTE>((48 * h + 207 * m) >> 8); };
    return RGB(channel(GetRValue(highlight), GetRValue(menu)),
               channel(GetGValue(highlight), GetGValue(menu)),
               channel(GetBValue(highlight), GetBValue(menu)));
}

// The work area of the monitor nearest to window, looked up at run time so the
// palette still places itself where the monitor functions are missing.
RECT WorkAreaNear(HWND window) noexcept {
    // Falls back to the whole primary screen when the monitor functions cannot be found or give no
    // answer.
    RECT limits{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    HMODULE user = ::GetModuleHandleA("USER32.DLL");
    if (!user) return limits;
    using MonitorFromWindowFn = HMONITOR(WINAPI*)(HWND, DWORD);
    using GetMonitorInfoFn = BOOL(WINAPI*)(HMONITOR, LPMONITORINFO);
    auto monitorFromWindow = reinterpret_cast<MonitorFromWindowFn>(
        reinterpret_cast<void*>(::GetProcAddress(user, "MonitorFromWindow")));
    auto getMonitorInfo = reinterpret_cast<GetMonitorInfoFn>(
        reinterpret_cast<void*>(::GetProcAddress(user, "GetMonitorInfoA")));
    if (!monitorFromWindow || !getMonitorInfo) return limits;
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (getMonitorInfo(monitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info)) limits = info.rcWork;
    return limits;
}
}  // namespace

ColorPalette::ColorPalette(HWND button, COLORREF current, COLORREF defaultColor, std::wstring defaultText,
                           std::wstring customText) noexcept
    : button_(button),
      current_(current),
      defaultColor_(defaultColor),
      defaultText_(std::move(defaultText)),
      customText_(std::move(customText)) {}

ColorPalette::DrawingColors ColorPalette::ReadDrawingColors() noexcept {
    const bool xp = IsXpOrLater();
    DrawingColors c{};
    c.menu = ::GetSysColor(COLOR_MENU);
    c.highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    // Before XP the hot cell uses the selection colour and flat menus are never read, so the frame
    // is drawn as a raised edge.
    c.hotBackground = ::GetSysColor(xp ? COLOR_MENUHILIGHT : COLOR_HIGHLIGHT);
    c.hotText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    c.normalText = ::GetSysColor(COLOR_MENUTEXT);
    c.selectedBackground = Blend(c.highlight, c.menu);
    BOOL flat = FALSE;
    if (xp) ::SystemParametersInfoW(SPI_GETFLATMENU, 0, &flat, 0);
    c.flatMenus = flat != FALSE;
    return c;
}

ColorPalette::UniqueHPalette ColorPalette::MakeLogicalPalette() noexcept {
    // LOGPALETTE already holds one entry, so room for kColorCount - 1 more is added. Each entry
    // mirrors the colour table in order, with no flags set.
    std::vector<BYTE> buffer(sizeof(LOGPALETTE) + (kColorCount - 1) * sizeof(PALETTEENTRY));
    auto* logical = reinterpret_cast<LOGPALETTE*>(buffer.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = kColorCount;
    for (int i = 0; i < kColorCount; ++i) {
        const COLORREF color = ColorTableEntry(i).color;
        logical->palPalEntry[i] = PALETTEENTRY{GetRValue(color), GetGValue(color), GetBValue(color), 0};
    }
    return UniqueHPalette(::CreatePalette(logical));
}

bool ColorPalette::RegisterPaletteClass() noexcept {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    // The drop shadow is added only when the system reports it on. CS_SAVEBITS lets the area under
    // the popup be restored when the popup goes.
    wc.style = CS_SAVEBITS | CS_CLASSDC | CS_HREDRAW | CS_VREDRAW;
    BOOL shadow = FALSE;
    if (IsXpOrLater() && ::SystemParametersInfoW(SPI_GETDROPSHADOW, 0, &shadow, 0) && shadow) {
        wc.style |= CS_DROPSHADOW;
    }
    wc.lpfnWndProc = Procedure;
    wc.hInstance = ModuleInstance();
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_MENU + 1));
    wc.lpszClassName = kClassName;
    // A palette open on another thread of the process has the class already.
    return ::RegisterClassExW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

bool ColorPalette::Run() noexcept {
    colors_ = ReadDrawingColors();
    edge_ = SIZE{::GetSystemMetrics(SM_CXEDGE), ::GetSystemMetrics(SM_CYEDGE)};
    hot_ = kCellNone;
    selected_ = kCellNone;
    picked_ = current_;
    accepted_ = false;

    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = 500;  // the size without the padded border, understood by every version
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) {
        font_.Reset(::CreateFontIndirectW(&metrics.lfMessageFont));
    }
    palette_ = MakeLogicalPalette();
    RegisterPaletteClass();

    if (CreatePaletteWindow()) {
        ArrangeAndPlace();
        AddCellTips();
        selected_ = InitialSelection();
        // The keys start from the button's colour.
        hot_ = selected_;
        ::ShowWindow(window_.Get(), SW_SHOWNA);
        ::UpdateWindow(window_.Get());
        // The palette takes the keyboard without taking the activation (its
        // loop reads every key of the thread): a screen reader follows the
        // entry the keys are on.
        NotifyAccessibleEntry(EVENT_OBJECT_FOCUS, window_.Get(), EntryOfCell(hot_));
        RunLoop();
    }
    // The popup, its tips and its accessible object go before any custom colour dialog is shown.
    tips_.Reset();
    window_.Reset();
    accessible_.reset();

    if (accepted_) {
        if (hot_ == kCellCustom) {
            // The custom dialog starts from the current colour, or from the default colour when
            // the button shows the default. Cancelling that dialog turns the whole run into a
            // refusal.
            COLORREF chosen = current_ == CLR_DEFAULT ? defaultColor_ : current_;
            if (ChooseCustomColor(button_, chosen)) current_ = chosen;
            else accepted_ = false;
        } else {
            current_ = picked_;
        }
    }
    font_.Reset();
    palette_.Reset();
    ::UnregisterClassW(kClassName, ModuleInstance());
    return accepted_;
}

bool ColorPalette::CreatePaletteWindow() noexcept {
    RECT buttonRect{};
    ::GetWindowRect(button_, &buttonRect);
    // The popup is created at the button's lower-left corner with a provisional 100 by 100 size,
    // which ArrangeAndPlace replaces. This object is passed as creation data, and the popup is
    // owned by the button's parent.
    window_.Reset(::CreateWindowExW(0, kClassName, L"", WS_POPUP, buttonRect.left, buttonRect.bottom, 100, 100,
                                    ::GetParent(button_), nullptr, ModuleInstance(), this));
    return window_.Valid();
}

void ColorPalette::ArrangeAndPlace() noexcept {
    SIZE extent{0, 0};
    {
        WindowDc dc(window_.Get());
        SelectScope font(dc.Get(), font_.Get());
        // Only the text cells that are shown get measured, and the widest and tallest of them
        // sizes both.
        for (const std::wstring* text : {&customText_, &defaultText_}) {
            if (text->empty()) continue;
            SIZE size{};
            ::GetTextExtentPoint32W(dc.Get(), text->c_str(), static_cast<int>(text->size()), &size);
            extent.cx = std::max(extent.cx, size.cx);
            extent.cy = std::max(extent.cy, size.cy);
        }
    }
    layout_.Arrange(extent, !defaultText_.empty(), !customText_.empty(), edge_, WindowDpi(window_.Get()));

    RECT window{};
    ::GetWindowRect(window_.Get(), &window);
    const SIZE size = layout_.WindowSize();
    window.right = window.left + size.cx;
    window.bottom = window.top + size.cy;
    RECT buttonRect{};
    ::GetWindowRect(button_, &buttonRect);
    // The popup keeps its origin and takes the computed size. Place then fits it into the work
    // area of the button's monitor, given the button's height.
    window = ColorPaletteLayout::Place(window, WorkAreaNear(button_), buttonRect.bottom - buttonRect.top);
    ::MoveWindow(window_.Get(), window.left, window.top, window.right - window.left, window.bottom - window.top,
                 TRUE);
}

void ColorPalette::AddCellTips() noexcept {
    tips_.Reset(::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_.Get(),
                                  nullptr, ModuleInstance(), nullptr));
    if (!tips_) return;
    // Adds one tip per colour cell, identified by its table index and covering its cell rectangle.
    // The text cells get no tip.
    for (int i = 0; i < kColorCount; ++i) {
        TTTOOLINFOW tool{};
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        tool.hwnd = window_.Get();
        tool.uId = static_cast<UINT_PTR>(i);
        tool.rect = layout_.CellRect(i);
        tool.hinst = ModuleInstance();
        tool.lpszText = const_cast<wchar_t*>(ColorTableEntry(i).name);
        ::SendMessageW(tips_.Get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

int ColorPalette::InitialSelection() const noexcept {
    // CLR_DEFAULT picks the default cell when one is shown, and a colour found in the table picks
    // that cell. Any other colour marks the custom cell, or nothing when there is none; a colour
    // absent from the table with a custom cell shown gives kCellCustom.
    if (current_ == CLR_DEFAULT && layout_.HasDefault()) return kCellDefault;
    const int index = FindTableColor(current_);
    if (index >= 0) return index;
    return layout_.HasCustom() ? kCellCustom : kCellNone;
}

void ColorPalette::RunLoop() noexcept {
    HWND window = window_.Get();
    ::SetCapture(window);
    MSG msg{};
    // The loop lasts only while this window has capture. End releases it, and capture taken by
    // anything else ends the palette too.
    while (::GetCapture() == window) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got == -1) break;
        // The loop reads messages itself, so the tips are given each one here to follow the mouse.
        if (tips_) ::SendMessageW(tips_.Get(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
        switch (msg.message) {
        case WM_KEYDOWN: OnKeyDown(msg.wParam); break;
        case WM_KEYUP: break;
        case WM_MOUSEMOVE: OnMouseMove(msg); break;
        case WM_LBUTTONUP: OnLeftButtonUp(msg); break;
        case WM_RBUTTONDOWN: End(false); break;
        default: ::DispatchMessageW(&msg); break;
        }
    }
    if (::GetCapture() == window) ::ReleaseCapture();
}

void ColorPalette::OnKeyDown(WPARAM key) noexcept {
    switch (key) {
    case VK_RETURN:
    case VK_SPACE:
        // With no hot cell, Enter and Space act as Escape.
        if (hot_ != kCellNone) {
            End(true);
        } else {
            picked_ = current_;
            End(false);
        }
        break;
    case VK_ESCAPE:
        picked_ = current_;
        End(false);
        break;
    // Home and End go to the text cells when they are shown, otherwise to the first and last
    // colour.
    case VK_HOME: SetHot(layout_.HasDefault() ? kCellDefault : 0); break;
    case VK_END: SetHot(layout_.HasCustom() ? kCellCustom : kColorCount - 1); break;
    // Step gets the neighbour one cell or one row of kColorColumns away, and the layout settles
    // the edges.
    case VK_LEFT: SetHot(layout_.Step(hot_, -1)); break;
    case VK_UP: SetHot(layout_.Step(hot_, -kColorColumns)); break;
    case VK_RIGHT: SetHot(layout_.Step(hot_, 1)); break;
    case VK_DOWN: SetHot(layout_.Step(hot_, kColorColumns)); break;
    default: break;
    }
}

POINT ColorPalette::ClientPoint(const MSG& msg) const noexcept {
    // The coordinates are cast to short so that a pointer left of or above the captured window
    // stays negative rather than becoming large and positive.
    POINT point{static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
    // Messages addressed to another window are mapped into the palette's client area.
    if (msg.hwnd && msg.hwnd != window_.Get()) ::MapWindowPoints(msg.hwnd, window_.Get(), &point, 1);
    return point;
}

void ColorPalette::OnMouseMove(const MSG& msg) noexcept {
    const int cell = layout_.HitTest(ClientPoint(msg));
    if (cell != hot_) SetHot(cell);
}

void ColorPalette::OnLeftButtonUp(const MSG& msg) noexcept {
    const int cell = layout_.HitTest(ClientPoint(msg));
    if (cell != hot_) SetHot(cell);
    // Releasing the button outside any cell dismisses the popup without choosing.
    End(cell != kCellNone);
}

void ColorPalette::End(bool accepted) noexcept {
    accepted_ = accepted;
    ::ReleaseCapture();
}

void ColorPalette::SetHot(int cell) noexcept {
    const int previous = hot_;
    hot_ = cell;
    if (window_) {
        WindowDc dc(window_.Get());
        // Only the old and new hot cells are redrawn, straight into the window's DC rather than
        // through a paint.
        if (previous != kCellNone) DrawCell(dc.Get(), previous);
        if (cell != kCellNone) DrawCell(dc.Get(), cell);
    }
    // The custom cell leaves picked_ alone, since its colour is settled after the loop.
    if (cell >= 0) picked_ = ColorTableEntry(cell).color;
    else if (cell == kCellDefault) picked_ = CLR_DEFAULT;
    if (cell != previous && cell != kCellNone) NotifyAccessibleEntry(EVENT_OBJECT_FOCUS, window_.Get(), EntryOfCell(cell));
}

int ColorPalette::EntryCount() const noexcept {
    return kColorCount + (layout_.HasDefault() ? 1 : 0) + (layout_.HasCustom() ? 1 : 0);
}

int ColorPalette::CellOfEntry(int index) const noexcept {
    if (index < 0 || index >= EntryCount()) return kCellNone;
    if (layout_.HasDefault()) {
        if (index == 0) return kCellDefault;
        --index;
    }
    // Once the default cell is taken off, an index past the colours maps to the custom cell. Such
    // an index passes the range check only when the custom cell is shown.
    return index < kColorCount ? index : kCellCustom;
}

int ColorPalette::EntryOfCell(int cell) const noexcept {
    const int first = layout_.HasDefault() ? 1 : 0;
    // Works as the inverse of CellOfEntry: with a default cell, colour 0 is entry 1 and the custom
    // cell is entry kColorCount + 1; without one, both move down by one. Cells that are not shown
    // give -1.
    if (cell >= 0 && cell < kColorCount) return first + cell;
    if (cell == kCellDefault && layout_.HasDefault()) return 0;
    if (cell == kCellCustom && layout_.HasCustom()) return first + kColorCount;
    return -1;
}

std::wstring ColorPalette::CellLabel(int cell) const {
    if (cell == kCellDefault) return defaultText_;
    if (cell == kCellCustom) return customText_;
    return cell >= 0 && cell < kColorCount ? std::wstring(ColorTableEntry(cell).name) : std::wstring();
}

void ColorPalette::Choose(int cell) noexcept {
    SetHot(cell);
    End(true);
}

LRESULT ColorPalette::OnGetObject(WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // The accessible object is made on the first request and kept until Run ends.
    if (!accessible_) accessible_ = std::make_shared<PaletteAccessible>(*this);
    if (AnswerAccessibleObject(accessible_, wParam, lParam, result)) return result;
    return ::DefWindowProcW(window_.Get(), WM_GETOBJECT, wParam, lParam);
}

LRESULT ColorPalette::WindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        OnPaint();
        return 0;
    }
    if (msg == WM_GETOBJECT && window_.Get() == hwnd) return OnGetObject(wParam, lParam);
    return DefaultMessage(hwnd, msg, wParam, lParam);
}

void ColorPalette::OnPaint() noexcept {
    PaintScope paint(window_.Get());
    HDC dc = paint.Dc();
    RECT client{};
    ::GetClientRect(window_.Get(), &client);
    if (colors_.flatMenus) {
        // Flat menus get a 1-pixel frame in the grey-text colour, and classic menus get a raised
        // edge.
        UniqueHPen pen(::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_GRAYTEXT)));
        SelectScope penScope(dc, pen.Get());
        SelectScope brushScope(dc, ::GetStockObject(NULL_BRUSH));
        ::Rectangle(dc, client.left, client.top, client.right, client.bottom);
    } else {
        ::DrawEdge(dc, &client, EDGE_RAISED, BF_RECT);
    }
    if (layout_.HasDefault()) DrawCell(dc, kCellDefault);
    for (int i = 0; i < kColorCount; ++i) DrawCell(dc, i);
    if (layout_.HasCustom()) DrawCell(dc, kCellCustom);
}

// An opaque ExtTextOutW with no text fills rect with the background colour.
void ColorPalette::Fill(HDC dc, const RECT& rect, COLORREF color) const noexcept {
    ::SetBkColor(dc, color);
    ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

void ColorPalette::DrawCell(HDC dc, int cell) noexcept {
    RECT r = layout_.CellRect(cell);
    if (::IsRectEmpty(&r)) return;
    const bool text = cell < 0;
    const int margin = layout_.Margin(text);
    const int padding = layout_.Padding(text);
    const bool hot = cell == hot_;
    const bool marked = hot || cell == selected_;
    // A hot cell takes the hot colours, while a cell that is only selected keeps the blended
    // background and normal text.
    const COLORREF background = hot ? colors_.hotBackground : colors_.selectedBackground;
    const COLORREF foreground = hot ? colors_.hotText : colors_.normalText;

    HPALETTE oldPalette = nullptr;
    // The logical palette is selected only for colour cells on a palette device, and the old
    // palette is restored at the end.
    const bool paletteDevice = !text && (::GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) && palette_;
    if (paletteDevice) {
        oldPalette = ::SelectPalette(dc, palette_.Get(), FALSE);
        ::RealizePalette(dc);
    }
    // A marked cell is margin in menu colour, a 1-pixel highlight frame, its background, then
    // padding less one. The content is inset margin + padding, as in an unmarked cell: margin 2
    // and padding 3 give 2 + 1 + 2 = 5.
    if (marked) {
        if (margin > 0) {
            Fill(dc, r, colors_.menu);
            ::InflateRect(&r, -margin, -margin);
        }
        Fill(dc, r, colors_.highlight);
        ::InflateRect(&r, -1, -1);
        Fill(dc, r, background);
        ::InflateRect(&r, -(padding - 1), -(padding - 1));
    } else {
        Fill(dc, r, colors_.menu);
        ::InflateRect(&r, -(margin + padding), -(margin + padding));
    }
    if (text) {
        const std::wstring& label = cell == kCellDefault ? defaultText_ : customText_;
        SelectScope font(dc, font_.Get());
        const int oldMode = ::SetBkMode(dc, TRANSPARENT);
        const COLORREF oldColor = ::SetTextColor(dc, foreground);
        ::DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &r,
                    DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        ::SetTextColor(dc, oldColor);
        ::SetBkMode(dc, oldMode);
    } else {
        // A colour swatch gets a 1-pixel frame in the shadow colour.
        Fill(dc, r, ::GetSysColor(COLOR_BTNSHADOW));
        ::InflateRect(&r, -1, -1);
        Fill(dc, r, ColorTableEntry(cell).color);
    }
    if (paletteDevice) ::SelectPalette(dc, oldPalette, FALSE);
}
