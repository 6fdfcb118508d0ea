/*
 * Presents a ColorPalette to accessibility clients as a list. Entry indexes and palette cells are
 * converted through CellOfEntry and EntryOfCell. The focused and selected states come from the
 * palette's hot and selected cells, and the default action chooses the cell.
 */
#include "ui/PaletteAccessible.h"

#include "ui/ColorPalette.h"
#include "ui/ColorTable.h"

HWND PaletteAccessible::ListWindow() const noexcept { return palette_.Hwnd(); }

std::wstring PaletteAccessible::ListName() const {
    wchar_t text[MAX_PATH] = L"";
    ::GetWindowTextW(palette_.Button(), text, MAX_PATH);
    // A colour button with no text gives the list the name "Colors".
    return text[0] ? std::wstring(text) : std::wstring(kUnnamedList);
}

int PaletteAccessible::EntryCount() const noexcept { return palette_.EntryCount(); }

bool PaletteAccessible::Entry(int index, AccessibleEntry& out) const {
    const int cell = palette_.CellOfEntry(index);
    // An index that maps to no cell yields no entry.
    if (cell == kCellNone) return false;
    out = AccessibleEntry();
    out.name = palette_.CellLabel(cell);
    out.state = STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE;
    if (cell == palette_.HotCell()) out.state |= STATE_SYSTEM_FOCUSED;
    if (cell == palette_.SelectedCell()) out.state |= STATE_SYSTEM_SELECTED;
    RECT r = palette_.CellRect(cell);
    ::MapWindowPoints(ListWindow(), nullptr, reinterpret_cast<POINT*>(&r), 2);
    out.screen = r;
    out.defaultAction = kChooseAction;
    return true;
}

int PaletteAccessible::FocusedEntry() const noexcept { return palette_.EntryOfCell(palette_.HotCell()); }

int PaletteAccessible::SelectedEntry() const noexcept { return palette_.EntryOfCell(palette_.SelectedCell()); }

bool PaletteAccessible::DoDefaultAction(int index) noexcept {
    const int cell = palette_.CellOfEntry(index);
    // An index that maps to no cell chooses nothing and returns false.
    if (cell == kCellNone) return false;
    palette_.Choose(cell);
    return true;
}
