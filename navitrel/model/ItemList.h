// The operations that add, find, move and remove the bar's entries. The list
// is the bar window's list box (owner-drawn, variable heights, with strings):
// a row's text tells its kind, its item data owns its BarItem.
//
// Every insertion takes the record over. When the list box refuses a row
// (LB_ERR, LB_ERRSPACE) no item data or height is set, the record is freed
// with its handles, and the result is -1; otherwise the result is the new row.
#pragma once

#include <windows.h>
#include <memory>

#include "model/BarItem.h"
#include "model/DragRecord.h"
#include "model/ItemKind.h"
#include "model/BarSettings.h"

// The record of a shortcut or spacer row; null for a separator or a missing row.
BarItem* ItemAt(HWND list, int index) noexcept;
// The record of the shortcut row that carries identity, wherever it is now;
// null when no row of the list carries it (removed, or the list is gone).
BarItem* FindItemByIdentity(HWND list, UINT64 identity) noexcept;

int AppendItem(HWND list, const BarSettings& settings, std::unique_ptr<BarItem> item) noexcept;
// index -1 appends.
int InsertItem(HWND list, const BarSettings& settings, std::unique_ptr<BarItem> item, int index) noexcept;
int InsertSeparator(HWND list, const BarSettings& settings, int index) noexcept;

BOOL IsSeparator(HWND list, int index) noexcept;
BOOL IsSpacer(HWND list, int index) noexcept;

// Keeps exactly one spacer, at index (-1: at the end), as high as the dragged kind.
void InsertSpacer(HWND list, const BarSettings& settings, int index, BOOL forSeparator) noexcept;
void RemoveSpacers(HWND list) noexcept;

// Takes the record out of its row, deletes the row, then frees the record with
// or without its handles. A row deleted otherwise (a bare LB_DELETESTRING or
// LB_RESETCONTENT) is its list's owner's to free, in WM_DELETEITEM.
void RemoveEntry(HWND list, int index, BOOL release) noexcept;
// Deletes every row, each before its record is freed with its handles.
void FreeAllEntries(HWND list) noexcept;

// First start: computer, desktop, control panel, network, printers, a
// separator, recycle bin. A folder whose identifier list cannot be had is skipped.
void AddDefaultItems(HWND list, const BarSettings& settings) noexcept;

// Puts the dragged entry in at index and ends the drag.
void PlaceDraggedEntry(HWND list, const BarSettings& settings,
                       std::unique_ptr<DragRecord>& record, int index) noexcept;
// Ends the drag: with release the dragged shortcut's handles are freed too.
void DiscardDragRecord(std::unique_ptr<DragRecord>& record, BOOL release) noexcept;
