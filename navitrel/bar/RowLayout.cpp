/*
 * Gives each bar row its height from the settings, chosen by whether the row is a separator. The
 * measure requests and a full relayout both use that height.
 */
#include "bar/RowLayout.h"

#include "model/ItemList.h"

UINT RowHeightOf(HWND bar, int row, const BarSettings& settings) noexcept {
    return ItemList(bar).IsSeparator(row) ? settings.SeparatorRowHeight() : settings.ShortcutRowHeight();
}

void MeasureBarRow(HWND bar, MEASUREITEMSTRUCT& item, const BarSettings& settings) noexcept {
    // An itemID of -1 names no row, so the height is left as the request gave it.
    if (item.itemID == UINT(-1)) return;
    item.itemHeight = RowHeightOf(bar, int(item.itemID), settings);
}

void RelayoutRows(HWND bar, const BarSettings& settings) noexcept {
    const int count = ItemList(bar).Count();
    if (count <= 0) return;
    ULONGLONG total = 0;
    for (int row = 0; row < int(count); ++row) {
        const UINT height = RowHeightOf(bar, row, settings);
        ::SendMessageW(bar, LB_SETITEMHEIGHT, WPARAM(row), MAKELPARAM(height, 0));
        total += height;
    }
    ::ShowScrollBar(bar, SB_VERT, FALSE);
    RECT client{};
    ::GetClientRect(bar, &client);
    if (ULONGLONG(client.bottom > client.top ? client.bottom - client.top : 0) < total)
        ::ShowScrollBar(bar, SB_VERT, TRUE);
    ::InvalidateRect(bar, nullptr, TRUE);
    ::UpdateWindow(bar);
}
