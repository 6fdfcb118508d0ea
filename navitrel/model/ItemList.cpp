#include "model/ItemList.h"

#include <shlobj.h>

#include "model/ShortcutItem.h"

namespace {

// The special folders of a first start, in their order; the separator goes
// before the last one.
constexpr int kDefaultFolders[] = {CSIDL_DRIVES, CSIDL_DESKTOP, CSIDL_CONTROLS,
                                   CSIDL_NETWORK, CSIDL_PRINTERS, CSIDL_BITBUCKET};

int RowCount(HWND list) noexcept {
    const LRESULT count = ::SendMessageW(list, LB_GETCOUNT, 0, 0);
    return count > 0 ? int(count) : 0;
}

// LB_INSERTSTRING; -1 (and nothing else done) when the list box refuses the row.
int InsertRow(HWND list, int index, const wchar_t* text) noexcept {
    const LRESULT row = ::SendMessageW(list, LB_INSERTSTRING, WPARAM(index), LPARAM(text));
    return row >= 0 ? int(row) : -1;
}

void SetRow(HWND list, int row, BarItem* item, UINT height) noexcept {
    ::SendMessageW(list, LB_SETITEMDATA, WPARAM(row), LPARAM(item));
    ::SendMessageW(list, LB_SETITEMHEIGHT, WPARAM(row), MAKELPARAM(height, 0));
}

// Inserts a shortcut row for item at index (-1 appends through LB_ADDSTRING).
// The row owns the item afterwards; a refused row frees it with its handles.
int InsertShortcutRow(HWND list, const BarSettings& settings, std::unique_ptr<BarItem> item,
                      int index, bool append) noexcept {
    if (!item) return -1;
    wchar_t text[kRowTextChars];
    MakeShortcutRowText(item->name.c_str(), text);
    const LRESULT row = append ? ::SendMessageW(list, LB_ADDSTRING, 0, LPARAM(text))
                               : ::SendMessageW(list, LB_INSERTSTRING, WPARAM(index), LPARAM(text));
    if (row < 0) return -1;
    SetRow(list, int(row), item.release(), settings.ShortcutRowHeight());
    return int(row);
}

// Reads the row text; false for a missing row or a text that does not fit.
bool RowText(HWND list, int index, wchar_t (&text)[kRowTextChars]) noexcept {
    text[0] = L'\0';
    const LRESULT length = ::SendMessageW(list, LB_GETTEXTLEN, WPARAM(index), 0);
    if (length < 0 || length >= kRowTextChars) return false;
    return ::SendMessageW(list, LB_GETTEXT, WPARAM(index), LPARAM(text)) >= 0;
}

ItemKind RowKind(HWND list, int index) noexcept {
    wchar_t text[kRowTextChars] = {};
    if (!RowText(list, index, text)) return ItemKind::Shortcut;
    return ItemKindOfText(text);
}

}  // namespace

BarItem* ItemAt(HWND list, int index) noexcept {
    if (index < 0 || index >= RowCount(list)) return nullptr;
    const LRESULT data = ::SendMessageW(list, LB_GETITEMDATA, WPARAM(index), 0);
    if (data == LB_ERR) return nullptr;
    return reinterpret_cast<BarItem*>(data);
}

BarItem* FindItemByIdentity(HWND list, UINT64 identity) noexcept {
    const int count = RowCount(list);
    for (int row = 0; row < count; ++row) {
        BarItem* item = ItemAt(list, row);
        if (item && item->identity == identity && !IsSpacer(list, row)) return item;
    }
    return nullptr;
}

int AppendItem(HWND list, const BarSettings& settings, std::unique_ptr<BarItem> item) noexcept {
    return InsertShortcutRow(list, settings, std::move(item), -1, true);
}

int InsertItem(HWND list, const BarSettings& settings, std::unique_ptr<BarItem> item, int index) noexcept {
    return InsertShortcutRow(list, settings, std::move(item), index, false);
}

int InsertSeparator(HWND list, const BarSettings& settings, int index) noexcept {
    const int row = InsertRow(list, index, kSeparatorText);
    if (row >= 0) SetRow(list, row, nullptr, settings.SeparatorRowHeight());
    return row;
}

BOOL IsSeparator(HWND list, int index) noexcept {
    return RowKind(list, index) == ItemKind::Separator;
}

BOOL IsSpacer(HWND list, int index) noexcept {
    return RowKind(list, index) == ItemKind::Spacer;
}

void InsertSpacer(HWND list, const BarSettings& settings, int index, BOOL forSeparator) noexcept {
    if (index >= 0 && IsSpacer(list, index)) return;
    RemoveSpacers(list);
    std::unique_ptr<BarItem> empty(new (std::nothrow) BarItem);
    if (!empty) return;
    const int row = InsertRow(list, index, kSpacerText);
    if (row < 0) return;
    SetRow(list, row, empty.release(),
           forSeparator ? settings.SeparatorRowHeight() : settings.ShortcutRowHeight());
}

void RemoveSpacers(HWND list) noexcept {
    for (int index = RowCount(list) - 1; index >= 0; --index) {
        if (IsSpacer(list, index)) RemoveEntry(list, index, TRUE);
    }
}

void RemoveEntry(HWND list, int index, BOOL release) noexcept {
    if (index < 0 || index > RowCount(list) - 1) return;
    // The record is taken out of its row, the row deleted, then the record
    // freed: the owner's WM_DELETEITEM frees only records still in their rows
    // (rows deleted by anyone else), so each record is freed once.
    BarItem* item = ItemAt(list, index);
    if (item) ::SendMessageW(list, LB_SETITEMDATA, WPARAM(index), 0);
    ::SendMessageW(list, LB_DELETESTRING, WPARAM(index), 0);
    FreeBarItem(item, release);
}

void FreeAllEntries(HWND list) noexcept {
    for (int index = RowCount(list) - 1; index >= 0; --index) RemoveEntry(list, index, TRUE);
}

void AddDefaultItems(HWND list, const BarSettings& settings) noexcept {
    const int folderCount = int(sizeof(kDefaultFolders) / sizeof(kDefaultFolders[0]));
    for (int i = 0; i < folderCount; ++i) {
        if (i == folderCount - 1) InsertSeparator(list, settings, -1);
        ShellPidl folder;
        LPITEMIDLIST location = nullptr;
        if (FAILED(::SHGetSpecialFolderLocation(list, kDefaultFolders[i], &location)) || !location) {
            FreeShellMemory(location);
            continue;  // no target, no entry
        }
        folder.Attach(location);
        AppendItem(list, settings, NewShortcutItem(folder.Get()));
    }
}

void PlaceDraggedEntry(HWND list, const BarSettings& settings, std::unique_ptr<DragRecord>& record,
                       int index) noexcept {
    if (!record) return;
    if (record->isSeparator) {
        InsertSeparator(list, settings, index);
    } else if (record->item) {
        std::unique_ptr<BarItem> placed(new (std::nothrow) BarItem);
        if (!placed) {
            DiscardDragRecord(record, TRUE);
            return;
        }
        // The placed record takes the handles over; the drag record's item
        // is then freed without them.
        *placed = std::move(*record->item);
        InsertItem(list, settings, std::move(placed), index);
    }
    DiscardDragRecord(record, FALSE);
}

void DiscardDragRecord(std::unique_ptr<DragRecord>& record, BOOL release) noexcept {
    if (!record) return;
    record->pictureWindow.Reset();
    FreeBarItem(record->item.release(), release);
    record.reset();
}
