// What the bar does as a drop target for shell items (the band's IDropTarget
// forwards here): a gap opens between rows where the items will land, a drop
// there adds one shortcut per item, and a drop on a shortcut whose shell item
// takes drops (a folder, a program) is handed to that item's own drop target.
//
// Effects: a drop that adds shortcuts answers DROPEFFECT_LINK (COPY when the
// source offers no link), so the source always keeps its files; one that
// adds nothing answers DROPEFFECT_NONE; a row's own drop target answers for
// itself while the pointer is in that row, and no longer once it leaves it.
//
// A drag whose "Shell IDList Array" reaches past its own end is refused
// whole (DROPEFFECT_NONE everywhere) and never reaches a row's drop target:
// the shell's targets read such an array without looking at its size.
#pragma once

#include <windows.h>
#include <oleidl.h>
#include <shlobj.h>

#include "support/ComPtr.h"

class BarWindow;

class BarDropTarget {
public:
    explicit BarDropTarget(BarWindow& bar) noexcept : bar_(bar) {}
    BarDropTarget(const BarDropTarget&) = delete;
    BarDropTarget& operator=(const BarDropTarget&) = delete;

    // The IDropTarget operations; points in screen coordinates.
    HRESULT DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) noexcept;
    HRESULT DragOver(DWORD keys, POINTL point, DWORD* effect) noexcept;
    HRESULT DragLeave() noexcept;
    // E_ABORT when data holds no "Shell IDList Array" (or a malformed one).
    HRESULT Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) noexcept;

    // The drop target of the shortcut row last under the pointer, or null.
    IDropTarget* RowTarget() const noexcept { return rowTarget_.Get(); }

private:
    struct RowHit {
        int index = -1;
        bool inRow = false;  // the point lies in the row's rectangle and not below the last row
        RECT rect{};
    };
    RowHit HitTest(POINT client) const noexcept;
    // Gap above or below the row when the point is outside its middle band.
    void MoveGap(const RowHit& hit, POINT client) noexcept;
    // The pointer is in a shortcut row: a row it just entered gets its own
    // drop target (if its shell item has one) with DragEnter, a row it stays
    // in gets DragOver; either answers the effect.
    void OverShortcutRow(int index, DWORD keys, POINTL point, DWORD offered, DWORD* effect) noexcept;
    void EnterRow(int index, DWORD keys, POINTL point, DWORD offered, DWORD* effect) noexcept;
    // Whether the row at index is the shortcut row entered last.
    bool IsEnteredRow(int index) const noexcept;
    // DragLeave to the row target and let it go; no row is entered afterwards.
    void EndRowTarget() noexcept;
    // The drag's data is forgotten (it left or dropped).
    void EndDrag() noexcept;
    // Where a drop at the row lands; -1 appends.
    int DropPosition(const RowHit& hit) noexcept;
    void AddShortcuts(IDataObject* data, int position, DWORD* effect, HRESULT& result) noexcept;
    // The effect of a drop the bar itself takes, from what the source offers.
    DWORD OwnEffect(DWORD offered) const noexcept;

    BarWindow& bar_;
    ComPtr<IDataObject> data_;
    ComPtr<IDropTargetHelper> dragImage_;  // the system's drag image, for one drag
    bool shellItems_ = false;  // the drag's data offers a whole "Shell IDList Array"
    bool malformed_ = false;   // it offers one that reaches past its end
    ComPtr<IDropTarget> rowTarget_;
    // The shortcut row the pointer is in (its item's identity, which survives
    // the gap moving the rows), or 0. Apart from the selection: the row a
    // click left selected is still entered when a drag comes to it.
    UINT64 enteredRow_ = 0;
};
