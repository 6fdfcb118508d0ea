#include "bar/RowPainter.h"

#include <cstdlib>

#include "model/BarItem.h"
#include "model/ItemList.h"
#include "support/Handles.h"

namespace {

int RowCount(HWND bar) noexcept {
    const LRESULT count = ::SendMessageW(bar, LB_GETCOUNT, 0, 0);
    return count > 0 ? int(count) : 0;
}

void FillSolid(HDC dc, const RECT& area, COLORREF colour) noexcept {
    UniqueHBrush brush(::CreateSolidBrush(colour));
    if (brush) ::FillRect(dc, &area, brush.Get());
}

// An off-screen bitmap of one row, compatible with the target DC and selected
// into a memory DC of its own for as long as it lives.
class RowCanvas {
public:
    RowCanvas(HDC target, int width, int height) noexcept
        : dc_(::CreateCompatibleDC(target)),
          bitmap_(width > 0 && height > 0 ? ::CreateCompatibleBitmap(target, width, height) : nullptr),
          selected_(dc_.Get(), dc_ ? bitmap_.Get() : nullptr),
          width_(width),
          height_(height) {}
    RowCanvas(const RowCanvas&) = delete;
    RowCanvas& operator=(const RowCanvas&) = delete;

    bool Ready() const noexcept { return dc_ && bitmap_; }
    HDC Dc() const noexcept { return dc_.Get(); }
    RECT Area() const noexcept { return RECT{0, 0, width_, height_}; }
    void CopyTo(HDC target, int x, int y) const noexcept {
        ::BitBlt(target, x, y, width_, height_, dc_.Get(), 0, 0, SRCCOPY);
    }

private:
    // Declared in this order so that the bitmap is selected out before either goes.
    UniqueMemoryDc dc_;
    UniqueHBitmap bitmap_;
    SelectScope selected_;
    int width_;
    int height_;
};

// The item's picture composed on the row's background at its own size (its
// transparent pixels take that colour), then scaled into the image box.
void DrawPicture(const RowCanvas& row, HDC target, HBITMAP picture, COLORREF background,
                 int edge) noexcept {
    BITMAP info{};
    if (::GetObjectW(picture, sizeof(info), &info) != sizeof(info)) return;
    const int width = info.bmWidth;
    const int height = std::abs(info.bmHeight);
    if (width <= 0 || height <= 0) return;

    UniqueMemoryDc source(::CreateCompatibleDC(target));
    if (!source) return;
    SelectScope sourcePicture(source.Get(), picture);
    RowCanvas blended(target, width, height);
    if (!blended.Ready()) return;
    FillSolid(blended.Dc(), blended.Area(), background);
    ::SetStretchBltMode(blended.Dc(), COLORONCOLOR);
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::AlphaBlend(blended.Dc(), 0, 0, width, height, source.Get(), 0, 0, width, height, blend);

    ::SetStretchBltMode(row.Dc(), HALFTONE);
    ::SetBrushOrgEx(row.Dc(), 0, 0, nullptr);  // HALFTONE wants the brush origin reset
    ::StretchBlt(row.Dc(), kImageBoxLeft, kImageBoxTop, edge, edge, blended.Dc(), 0, 0, width, height,
                 SRCCOPY);
}

}  // namespace

POINT ShortcutNamePosition(const BarSettings& settings) noexcept {
    const int edge = int(settings.DrawnItemSize());
    const int x = settings.ShowImage ? edge + 9 : kTextOnlyNameLeft;
    return POINT{x, edge / 2 - 5};
}

LRESULT EraseBarBackground(HWND bar, HDC dc, const BarSettings& settings) noexcept {
    const int saved = ::SaveDC(dc);
    RECT client{};
    ::GetClientRect(bar, &client);
    // Rows above the top row and below the client area lie outside it and
    // would change nothing: only the rows in view are cut out.
    const int count = RowCount(bar);
    const LRESULT top = ::SendMessageW(bar, LB_GETTOPINDEX, 0, 0);
    for (int row = top > 0 ? int(top) : 0; row < count; ++row) {
        RECT rect{};
        if (::SendMessageW(bar, LB_GETITEMRECT, WPARAM(row), LPARAM(&rect)) == LB_ERR) continue;
        if (rect.top >= client.bottom) break;
        ::ExcludeClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
    }
    FillSolid(dc, client, settings.BGColor);
    if (saved) ::RestoreDC(dc, saved);
    return 1;
}

bool PaintEmptyBar(HWND bar) noexcept {
    if (::SendMessageW(bar, LB_GETCOUNT, 0, 0) != 0) return false;
    PaintScope paint(bar);
    return true;
}

void DrawBarRow(const DRAWITEMSTRUCT& item, const BarSettings& settings) noexcept {
    if (item.itemID == UINT(-1)) return;
    if (IsSeparator(item.hwndItem, int(item.itemID)))
        DrawSeparatorRow(item, settings);
    else
        DrawShortcutRow(item, settings);
}

void DrawShortcutRow(const DRAWITEMSTRUCT& item, const BarSettings& settings) noexcept {
    const auto* entry = reinterpret_cast<const BarItem*>(item.itemData);
    if (!entry) return;
    RowCanvas row(item.hDC, item.rcItem.right - item.rcItem.left, item.rcItem.bottom - item.rcItem.top);
    if (!row.Ready()) return;
    SelectScope font(row.Dc(), settings.ItemFont.Get());
    ::SetBkMode(row.Dc(), TRANSPARENT);

    const bool hot = (item.itemState & ODS_SELECTED) != 0;
    const COLORREF background = hot ? settings.BGHotColor : settings.BGColor;
    FillSolid(row.Dc(), row.Area(), background);
    ::SetTextColor(row.Dc(), hot ? settings.ItemHotColor : settings.ItemFontColor);

    const int edge = int(settings.DrawnItemSize());
    if (settings.ShowImage) {
        // The custom picture wins over the shell icon.
        if (entry->imageBitmap) {
            DrawPicture(row, item.hDC, entry->imageBitmap.Get(), background, edge);
        } else if (entry->icon) {
            ::DrawIconEx(row.Dc(), kImageBoxLeft, kImageBoxTop, entry->icon.Get(), edge, edge, 0, nullptr,
                         DI_NORMAL);
        }
    }
    // The name's place depends on the display mode, not on whether this row
    // has an image: with both shown, a row without one keeps its box empty.
    if (settings.ShowText && !entry->name.empty()) {
        const POINT at = ShortcutNamePosition(settings);
        ::TextOutW(row.Dc(), at.x, at.y, entry->name.c_str(), int(entry->name.size()));
    }
    row.CopyTo(item.hDC, item.rcItem.left, item.rcItem.top);
}

void DrawSeparatorRow(const DRAWITEMSTRUCT& item, const BarSettings& settings) noexcept {
    if (item.itemData) {
        ::MessageBoxW(item.hwndItem, L"separator should be null", L"", MB_OK);
        return;
    }
    const int width = item.rcItem.right - item.rcItem.left;
    const int height = item.rcItem.bottom - item.rcItem.top;
    RowCanvas row(item.hDC, width, height);
    if (!row.Ready()) return;
    ::SetBkMode(row.Dc(), TRANSPARENT);
    // A separator is never drawn hot.
    FillSolid(row.Dc(), row.Area(), settings.BGColor);

    const LOGBRUSH brush{BS_SOLID, settings.LineColor, 0};
    UniqueHPen pen(::ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_SQUARE | settings.LineStyle,
                                  settings.LineThickness, &brush, 0, nullptr));
    // A pen that cannot be made (a style no pen has) leaves the line undrawn
    // rather than drawn with the DC's default pen.
    if (pen) {
        SelectScope selected(row.Dc(), pen.Get());
        const UINT margin = (100u - settings.DrawnLineWidth()) * UINT(width) / 100u;
        const int inset = int(margin / 2);
        const int y = height / 2;
        ::MoveToEx(row.Dc(), inset, y, nullptr);
        ::LineTo(row.Dc(), width - inset, y);
    }
    row.CopyTo(item.hDC, item.rcItem.left, item.rcItem.top);
}
