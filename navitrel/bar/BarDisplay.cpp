// The bar window and its display: the size icons are asked at, a move to a
// display of another scale, and changes of the system's colours and modes.
#include "bar/BarWindow.h"

#include "bar/RowLayout.h"
#include "model/BarItem.h"
#include "model/ItemList.h"
#include "model/ShortcutItem.h"
#include "support/ColorMode.h"
#include "support/DisplayScale.h"

namespace {

// Above the largest ordinary shell icon the jumbo size is asked for: the
// shell scales it down, which stays sharp where scaling 128 up would not.
constexpr int kLargeIconSize = 256;

}  // namespace

bool BarWindow::RowInSight(int row) const noexcept {
    const int first = int(::SendMessageW(hwnd_, LB_GETTOPINDEX, 0, 0));
    if (row < first) return false;
    RECT client{};
    ::GetClientRect(hwnd_, &client);
    const LPARAM bottom = MAKELPARAM(0, client.bottom > 0 ? client.bottom - 1 : 0);
    // The row at the bottom edge; the one after it may show in part.
    return row <= int(LOWORD(::SendMessageW(hwnd_, LB_ITEMFROMPOINT, 0, bottom))) + 1;
}

bool BarWindow::RowRectInSight(int row, RECT& rect) const noexcept {
    return row >= 0 && RowInSight(row) && ::SendMessageW(hwnd_, LB_GETITEMRECT, WPARAM(row), LPARAM(&rect)) != LB_ERR;
}

void BarWindow::RepaintRowInSight(int row) noexcept {
    RECT rect{};
    if (RowRectInSight(row, rect)) ::InvalidateRect(hwnd_, &rect, FALSE);
}

int BarWindow::IconRequestSize() const noexcept {
    return int(settings_.DrawnItemSize()) > kShortcutIconSize ? kLargeIconSize : kShortcutIconSize;
}

void BarWindow::OnDpiChangedAfterParent() {
    HWND bar = BarHwnd();
    const int iconSizeBefore = IconRequestSize();
    settings_.SetDpi(WindowDpi(bar));
    tooltip_.SetDpi(settings_.Dpi());
    // The kept row surfaces were made for rows of the old size; kept pictures
    // are made again at the new edge when drawn.
    surfaces_.Free();
    if (IconRequestSize() != iconSizeBefore) {
        // Icons of the other size are made again; until they come the rows
        // show their placeholders.
        const int count = items_.Count();
        for (int row = 0; row < count; ++row) {
            BarItem* item = items_.At(row);
            if (!item || !item->icon || item->target.Empty()) continue;
            item->icon.Reset();
            item->iconPending = true;
        }
        RequestMissingIcons();
    }
    RelayoutRows(bar, settings_);
    band_.BandSizeChanged();
    SetMsgHandled(FALSE);  // the list box hears of it too
}

void BarWindow::RepaintForColors() noexcept {
    settings_.RefreshColorModes();
    ::InvalidateRect(BarHwnd(), nullptr, TRUE);
    SetMsgHandled(FALSE);  // the list box hears of it too
}

void BarWindow::OnSysColorChange() { RepaintForColors(); }

// The app mode and accent colours change with "ImmersiveColorSet"; high
// contrast with SPI_SETHIGHCONTRAST. Other settings leave the colours alone.
void BarWindow::OnSettingChange(UINT action, const wchar_t* area) {
    if (action == SPI_SETHIGHCONTRAST || (area && ::lstrcmpiW(area, kColorSetChange) == 0))
        RepaintForColors();
    else
        SetMsgHandled(FALSE);
}

void BarWindow::OnThemeChanged() { RepaintForColors(); }
