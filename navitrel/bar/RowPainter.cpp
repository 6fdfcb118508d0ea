#include "bar/RowPainter.h"

#include <cstdlib>
#include <new>

#include "model/BarItem.h"
#include "model/ItemList.h"
#include "support/Handles.h"
#include "support/PixelBitmap.h"

namespace {

int RowCount(HWND bar) noexcept { return ItemList(bar).Count(); }

void FillSolid(HDC dc, const RECT& area, COLORREF colour) noexcept {
    UniqueHBrush brush(::CreateSolidBrush(colour));
    if (brush) ::FillRect(dc, &area, brush.Get());
}

// One row's part of the kept row surface.
struct RowCanvas {
    HDC dc;
    int width;
    int height;
    RECT Area() const noexcept { return RECT{0, 0, width, height}; }
    void CopyTo(HDC target, int x, int y) const noexcept {
        ::BitBlt(target, x, y, width, height, dc, 0, 0, SRCCOPY);
    }
};

// The row surface for item, or a canvas with a null DC when none can be made.
RowCanvas RowCanvasFor(const DRAWITEMSTRUCT& item, RowSurfaces& surfaces) noexcept {
    const int width = item.rcItem.right - item.rcItem.left;
    const int height = item.rcItem.bottom - item.rcItem.top;
    return RowCanvas{surfaces.RowDc(item.hDC, width, height), width, height};
}

// The item's picture composed on the row's background at its own size (its
// transparent pixels take that colour), then scaled into the edge x edge box
// at (x, y) of out.
bool ComposePicture(HDC out, int x, int y, HDC target, RowSurfaces& surfaces, HBITMAP picture,
                    COLORREF background, int edge) noexcept {
    BITMAP info{};
    if (::GetObjectW(picture, sizeof(info), &info) != sizeof(info)) return false;
    const int width = info.bmWidth;
    const int height = std::abs(info.bmHeight);
    if (width <= 0 || height <= 0) return false;

    HDC source = surfaces.SourceDc(target);
    HDC blended = surfaces.BlendDc(target, width, height);
    if (!source || !blended) return false;
    SelectScope sourcePicture(source, picture);
    const RECT area{0, 0, width, height};
    FillSolid(blended, area, background);
    ::SetStretchBltMode(blended, COLORONCOLOR);
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::AlphaBlend(blended, 0, 0, width, height, source, 0, 0, width, height, blend);

    ::SetStretchBltMode(out, HALFTONE);
    ::SetBrushOrgEx(out, 0, 0, nullptr);  // HALFTONE wants the brush origin reset
    return ::StretchBlt(out, x, y, edge, edge, blended, 0, 0, width, height, SRCCOPY) != FALSE;
}

// The entry's picture as the row shows it, composed once and kept with the
// entry until its picture, the background or the box changes; null when it
// cannot be made. The result is 32-bit pixels, so it suits a target of any depth.
const BarItem::ShownImage* ShownImage(const BarItem& entry, bool hot, HDC target, RowSurfaces& surfaces,
                                      COLORREF background, int edge) noexcept {
    if (!entry.shownImage) entry.shownImage.reset(new (std::nothrow) BarItem::ShownImage[2]);
    if (!entry.shownImage) return nullptr;
    BarItem::ShownImage& shown = entry.shownImage[hot ? 1 : 0];
    const HBITMAP picture = entry.imageBitmap.Get();
    if (shown.bitmap && shown.from == picture && shown.background == background && shown.edge == edge)
        return &shown;
    void* pixels = nullptr;
    shown.bitmap = NewPixelBitmap(edge, edge, &pixels);
    shown.pixels = pixels;
    UniqueMemoryDc out(::CreateCompatibleDC(target));
    if (!shown.bitmap || !out) {
        shown.bitmap.Reset();
        shown.pixels = nullptr;
        return nullptr;
    }
    bool composed = false;
    {
        SelectScope selected(out.Get(), shown.bitmap.Get());
        composed = ComposePicture(out.Get(), 0, 0, target, surfaces, picture, background, edge);
    }
    ::GdiFlush();  // the pixels are read directly from now on
    if (!composed) {
        shown.bitmap.Reset();
        shown.pixels = nullptr;
        return nullptr;
    }
    shown.from = picture;
    shown.background = background;
    shown.edge = edge;
    return &shown;
}

void DrawPicture(const RowCanvas& row, HDC target, RowSurfaces& surfaces, const BarItem& entry, bool hot,
                 COLORREF background, const RECT& box) noexcept {
    const int edge = box.right - box.left;
    const BarItem::ShownImage* shown = ShownImage(entry, hot, target, surfaces, background, edge);
    if (!shown || !shown->pixels) {
        ComposePicture(row.dc, box.left, box.top, target, surfaces, entry.imageBitmap.Get(), background, edge);
        return;
    }
    // Copied from its pixels: no bitmap is selected into a DC for it.
    const BITMAPINFO info = TopDownPixelInfo(edge, edge);
    ::SetDIBitsToDevice(row.dc, box.left, box.top, DWORD(edge), DWORD(edge), 0, 0, 0, UINT(edge),
                        shown->pixels, &info, DIB_RGB_COLORS);
}

// A row whose icon is still being made: a quiet frame in the image box, in a
// colour between the background and the name's colour.
void DrawIconPlaceholder(HDC dc, COLORREF background, COLORREF text, const RECT& imageBox) noexcept {
    const COLORREF shade = RGB((3 * GetRValue(background) + GetRValue(text)) / 4,
                               (3 * GetGValue(background) + GetGValue(text)) / 4,
                               (3 * GetBValue(background) + GetBValue(text)) / 4);
    const int inset = (imageBox.right - imageBox.left) / 8;
    const RECT box{imageBox.left + inset, imageBox.top + inset, imageBox.right - inset, imageBox.bottom - inset};
    if (box.right <= box.left || box.bottom <= box.top) return;
    UniqueHBrush brush(::CreateSolidBrush(shade));
    if (brush) ::FrameRect(dc, &box, brush.Get());
}

}  // namespace

RECT ShortcutImageBox(const BarSettings& settings) noexcept {
    const int edge = int(settings.DrawnItemSize());
    const int left = settings.Scaled(kImageBoxLeft);
    const int top = settings.Scaled(kImageBoxTop);
    return RECT{left, top, left + edge, top + edge};
}

// Beside the image box (4 units of space after it), or at its own left edge
// when no image is shown; 5 units above the box's middle.
POINT ShortcutNamePosition(const BarSettings& settings) noexcept {
    const int edge = int(settings.DrawnItemSize());
    const int x = settings.ShowImage ? edge + settings.Scaled(kImageBoxLeft + 4) : settings.Scaled(kTextOnlyNameLeft);
    return POINT{x, edge / 2 - settings.Scaled(5)};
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
    FillSolid(dc, client, settings.DrawnColors().background);
    if (saved) ::RestoreDC(dc, saved);
    return 1;
}

bool PaintEmptyBar(HWND bar) noexcept {
    if (ItemList(bar).Count() != 0) return false;
    PaintScope paint(bar);
    return true;
}

void DrawBarRow(const DRAWITEMSTRUCT& item, const BarSettings& settings, RowSurfaces& surfaces) noexcept {
    if (item.itemID == UINT(-1)) return;
    if (ItemList(item.hwndItem).IsSeparator(int(item.itemID)))
        DrawSeparatorRow(item, settings, surfaces);
    else
        DrawShortcutRow(item, settings, surfaces);
}

void DrawBarRow(const DRAWITEMSTRUCT& item, const BarSettings& settings) noexcept {
    RowSurfaces surfaces;
    DrawBarRow(item, settings, surfaces);
}

void DrawShortcutRow(const DRAWITEMSTRUCT& item, const BarSettings& settings) noexcept {
    RowSurfaces surfaces;
    DrawShortcutRow(item, settings, surfaces);
}

void DrawSeparatorRow(const DRAWITEMSTRUCT& item, const BarSettings& settings) noexcept {
    RowSurfaces surfaces;
    DrawSeparatorRow(item, settings, surfaces);
}

void DrawShortcutRow(const DRAWITEMSTRUCT& item, const BarSettings& settings, RowSurfaces& surfaces) noexcept {
    const auto* entry = reinterpret_cast<const BarItem*>(item.itemData);
    if (!entry) return;
    const RowCanvas row = RowCanvasFor(item, surfaces);
    if (!row.dc) return;
    SelectScope font(row.dc, settings.ItemFont.Get());
    ::SetBkMode(row.dc, TRANSPARENT);

    const bool hot = (item.itemState & ODS_SELECTED) != 0;
    const BarColors colours = settings.DrawnColors();
    const COLORREF background = hot ? colours.hotBackground : colours.background;
    const COLORREF text = hot ? colours.hotText : colours.text;
    FillSolid(row.dc, row.Area(), background);
    ::SetTextColor(row.dc, text);

    const RECT box = ShortcutImageBox(settings);
    const int edge = box.right - box.left;
    if (settings.ShowImage) {
        // The custom picture wins over the shell icon.
        if (entry->imageBitmap) {
            DrawPicture(row, item.hDC, surfaces, *entry, hot, background, box);
        } else if (entry->icon) {
            ::DrawIconEx(row.dc, box.left, box.top, entry->icon.Get(), edge, edge, 0, nullptr, DI_NORMAL);
        } else if (entry->iconPending) {
            DrawIconPlaceholder(row.dc, background, text, box);
        }
    }
    // The name's place depends on the display mode, not on whether this row
    // has an image: with both shown, a row without one keeps its box empty.
    if (settings.ShowText && !entry->name.empty()) {
        const POINT at = ShortcutNamePosition(settings);
        ::TextOutW(row.dc, at.x, at.y, entry->name.c_str(), int(entry->name.size()));
    }
    row.CopyTo(item.hDC, item.rcItem.left, item.rcItem.top);
}

void DrawSeparatorRow(const DRAWITEMSTRUCT& item, const BarSettings& settings, RowSurfaces& surfaces) noexcept {
    if (item.itemData) {
        ::MessageBoxW(item.hwndItem, L"separator should be null", L"", MB_OK);
        return;
    }
    const RowCanvas row = RowCanvasFor(item, surfaces);
    if (!row.dc) return;
    const int width = row.width;
    const int height = row.height;
    ::SetBkMode(row.dc, TRANSPARENT);
    // A separator is never drawn hot.
    const BarColors colours = settings.DrawnColors();
    FillSolid(row.dc, row.Area(), colours.background);

    const LOGBRUSH brush{BS_SOLID, colours.line, 0};
    UniqueHPen pen(::ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_SQUARE | settings.LineStyle,
                                  settings.DrawnLineThickness(), &brush, 0, nullptr));
    // A pen that cannot be made (a style no pen has) leaves the line undrawn
    // rather than drawn with the DC's default pen.
    if (pen) {
        SelectScope selected(row.dc, pen.Get());
        const UINT margin = (100u - settings.DrawnLineWidth()) * UINT(width) / 100u;
        const int inset = int(margin / 2);
        const int y = height / 2;
        ::MoveToEx(row.dc, inset, y, nullptr);
        ::LineTo(row.dc, width - inset, y);
    }
    row.CopyTo(item.hDC, item.rcItem.left, item.rcItem.top);
}

void DrawRowFocus(const DRAWITEMSTRUCT& item) noexcept {
    if (item.itemID == static_cast<UINT>(-1)) return;
    RECT focus = item.rcItem;
    ::InflateRect(&focus, -1, -1);
    ::DrawFocusRect(item.hDC, &focus);
}
