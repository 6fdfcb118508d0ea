// The bar window's handlers of its own messages. Each handler is entered with
// the handled flag set (the dispatch in BarWindow.cpp) and clears it to pass
// the message on to the list box.
//
// The mouse handlers are in BarMouse.cpp, the context menu in
// BarContextMenu.cpp.
#include "bar/BarWindow.h"

#include <cwchar>

#include "bar/RowLayout.h"
#include "model/BarItem.h"
#include "model/ItemList.h"
#include "bar/RowPainter.h"

// Host moves and sizes the host frame handles end here (result 0); the
// others go on to the list box.
void BarWindow::OnWindowPosChanging(WINDOWPOS* pos) {
    if (!band_.AdjustBarPosition(pos)) SetMsgHandled(FALSE);
}

// The background around the rows; the rows paint themselves.
// Before the bar has its settings nothing is erased: the paint that
// follows erases with the bar's own colours.
LRESULT BarWindow::OnEraseBackground(HDC dc) {
    if (startPending_) return 0;
    return EraseBarBackground(BarHwnd(), dc, settings_);
}

// A list with rows is painted by the list box, which asks for every visible
// row with WM_DRAWITEM; an empty list only validates its update region.
void BarWindow::OnPaint() {
    // A host that paints the bar in the turn that made it sees the bar's
    // rows and settings, never its defaults.
    CompleteStart();
    if (!hwnd_) return;
    band_.ApplyPendingFrameAdjustment();
    // Default colours are the system's when drawn: a mode changed while the
    // bar heard nothing of it (a child window is not sent every broadcast)
    // shows at the next paint.
    settings_.RefreshColorModes();
    if (!PaintEmptyBar(BarHwnd())) SetMsgHandled(FALSE);
}

// The focus shows only while the keyboard is in use: then a request that
// moves the focus redraws the row with or without its focus rectangle; else
// it draws nothing.
void BarWindow::OnDrawItem(DRAWITEMSTRUCT* item) {
    if (!item || (item->itemAction == ODA_FOCUS && !keyboardCues_)) return;
    // A row on the screen still waiting for its target is looked up next.
    // Its icon too, while loads keep the icons of rows out of sight waiting.
    if (const auto* row = reinterpret_cast<const BarItem*>(item->itemData)) {
        if (row->targetPending) itemsReader_.Want(row->identity);
        if (row->iconPending) iconWorker_.Hurry(hwnd_, row->identity);
    }
    DrawBarRow(*item, settings_, surfaces_);
    if (keyboardCues_ && (item->itemState & ODS_FOCUS)) DrawRowFocus(*item);
}

void BarWindow::OnMeasureItem(MEASUREITEMSTRUCT* item) {
    if (item) MeasureBarRow(BarHwnd(), *item, settings_);
}

// The list operations take a record out of its row before they delete the
// row, so the item data seen here is a record nobody else frees.
void BarWindow::OnDeleteItem(const DELETEITEMSTRUCT* item) {
    if (item && item->hwndItem == BarHwnd() && item->itemData)
        FreeBarItem(reinterpret_cast<BarItem*>(item->itemData), TRUE);
}

// Told after the drop, not inside it: a box there would hold the drag
// source's window until it is answered.
void BarWindow::OnDroppedItemsLeftOut(WPARAM count) {
    if (count == 0) return;
    wchar_t text[200] = {};
    std::swprintf(text, sizeof(text) / sizeof(text[0]),
                  L"The bar takes at most %u items from one drop: the first %u were added, %u were left out.",
                  unsigned(kMostDroppedItems), unsigned(kMostDroppedItems), unsigned(count));
    ::MessageBoxW(hwnd_, text, L"", MB_OK);
}
