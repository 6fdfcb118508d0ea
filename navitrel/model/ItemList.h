// The bar's entries, kept in the bar window's list box (owner-drawn, variable
// heights, with strings): a row's text tells its kind, its item data owns its
// BarItem. ItemList is the one way in: counting, reading, finding, adding,
// moving and removing rows.
//
// An ItemList is either the bar's own (it lives as long as the bar, knows its
// settings and counts the changes made to the rows) or a short-lived view of
// any such list box (made over the window where it is needed). A view made
// without settings only reads; its insertions give -1.
//
// Every insertion takes the record over. When the list box refuses a row
// (LB_ERR, LB_ERRSPACE) no item data or height is set, the record is freed
// with its handles, and the result is -1; otherwise the result is the new row.
//
// Changes: every insertion, removal and move marks the list changed, except
// while a Loading scope is open (rows read from the bar's own files are no
// change to them).
#pragma once

#include <windows.h>
#include <memory>

#include "model/BarItem.h"
#include "model/BarSettings.h"
#include "model/DragRecord.h"
#include "model/ItemKind.h"
#include "model/RowIndex.h"

class ItemList {
public:
    ItemList() noexcept = default;
    explicit ItemList(HWND list, const BarSettings* settings = nullptr) noexcept
        : list_(list), settings_(settings) {}
    ItemList(HWND list, const BarSettings& settings) noexcept : list_(list), settings_(&settings) {}
    ItemList(const ItemList&) = delete;
    ItemList& operator=(const ItemList&) = delete;

    // The list box; null before Attach or after it went.
    HWND Window() const noexcept { return list_; }
    // The bar's own list: the window its rows live in from now on, with no
    // change counted yet.
    void Attach(HWND list, const BarSettings& settings) noexcept;
    // The window went: no row is left to read (the changes counted stay).
    void Detach() noexcept;

    // Rows in the list (0 without a window).
    int Count() const noexcept;
    // The record of a shortcut or spacer row; null for a separator or a missing row.
    BarItem* At(int row) const noexcept;
    // What the row holds, by its text (one read; a missing row reads as a shortcut).
    ItemKind KindAt(int row) const noexcept;
    bool IsSeparator(int row) const noexcept;
    bool IsSpacer(int row) const noexcept;
    // A row that holds a shortcut (not a separator, spacer or missing row).
    bool IsShortcut(int row) const noexcept;
    // The row of the shortcut that carries identity, wherever it is now, and
    // its record; -1 and null when no row carries it (removed, or the list is
    // gone). Rows are looked up through an index that corrects itself.
    int FindRow(UINT64 identity) const noexcept;
    BarItem* Find(UINT64 identity) const noexcept;

    int Append(std::unique_ptr<BarItem> item) noexcept;
    // row -1 appends.
    int Insert(std::unique_ptr<BarItem> item, int row) noexcept;
    int InsertSeparator(int row) noexcept;
    // Takes the entry at from out and puts it in at to (the row it has
    // afterwards); the result is its new row, or -1 when nothing moved.
    int Move(int from, int to) noexcept;

    // Keeps exactly one spacer, at row (-1: at the end), as high as the dragged kind.
    void InsertSpacer(int row, bool forSeparator) noexcept;
    void RemoveSpacers() noexcept;

    // Takes the record out of its row, deletes the row, then frees the record
    // with or without its handles. A row deleted otherwise (a bare
    // LB_DELETESTRING or LB_RESETCONTENT) is its list's owner's to free, in
    // WM_DELETEITEM.
    void Remove(int row, bool release) noexcept;
    // Deletes every row, each before its record is freed with its handles.
    void FreeAll() noexcept;

    // First start: computer, desktop, control panel, network, printers, a
    // separator, recycle bin. A folder whose identifier list cannot be had is skipped.
    void AddDefaults() noexcept;

    // Puts the dragged entry in at row and ends the drag.
    void PlaceDragged(std::unique_ptr<DragRecord>& record, int row) noexcept;

    // The rows or the bar's settings changed since the files were read.
    // Whatever changes what the files keep calls MarkChanged (the list's own
    // operations do it themselves).
    void MarkChanged() noexcept;
    bool Changed() const noexcept { return changes_ != 0; }
    // Changes counted so far (it only grows, wrapping at its limit).
    unsigned ChangeCount() const noexcept { return changes_; }
    // A row changed by other means than the operations above (a message
    // sent to the list box by anyone): a change, and the index looks again.
    void NoteRowMessage() noexcept;

    // While one lives, nothing done to the list counts as a change.
    class Loading {
    public:
        explicit Loading(ItemList& list) noexcept : list_(list) { ++list_.loading_; }
        ~Loading() { --list_.loading_; }
        Loading(const Loading&) = delete;
        Loading& operator=(const Loading&) = delete;

    private:
        ItemList& list_;
    };

private:
    int InsertShortcutRow(std::unique_ptr<BarItem> item, int row, bool append) noexcept;
    int InsertMarkerRow(const wchar_t* text, BarItem* item, UINT height, int row) noexcept;
    void Rebuild() const noexcept;
    void Remember(UINT64 identity, int row) const noexcept;
    void RowsShifted() noexcept;

    HWND list_ = nullptr;
    const BarSettings* settings_ = nullptr;
    unsigned changes_ = 0;
    int loading_ = 0;
    // identity -> row it was last seen at. A hit is checked against the row;
    // a miss is final only while no row changed since the last full look.
    mutable RowIndex rowOf_;
    mutable bool indexWhole_ = false;
};

// Ends the drag: with release the dragged shortcut's handles are freed too.
void DiscardDragRecord(std::unique_ptr<DragRecord>& record, BOOL release) noexcept;
