#include "model/ItemList.h"

#include <shlobj.h>

#include "model/ShortcutItem.h"

namespace {

// The special folders of a first start, in their order; the separator goes
// before the last one.
constexpr int kDefaultFolders[] = {CSIDL_DRIVES, CSIDL_DESKTOP, CSIDL_CONTROLS,
                                   CSIDL_NETWORK, CSIDL_PRINTERS, CSIDL_BITBUCKET};

void SetRow(HWND list, int row, BarItem* item, UINT height) noexcept {
    ::SendMessageW(list, LB_SETITEMDATA, WPARAM(row), LPARAM(item));
    ::SendMessageW(list, LB_SETITEMHEIGHT, WPARAM(row), MAKELPARAM(height, 0));
}

// Reads the row text; false for a missing row or a text that does not fit.
bool RowText(HWND list, int row, wchar_t (&text)[kRowTextChars]) noexcept {
    text[0] = L'\0';
    const LRESULT length = ::SendMessageW(list, LB_GETTEXTLEN, WPARAM(row), 0);
    if (length < 0 || length >= kRowTextChars) return false;
    return ::SendMessageW(list, LB_GETTEXT, WPARAM(row), LPARAM(text)) >= 0;
}

}  // namespace

void ItemList::Attach(HWND list, const BarSettings& settings) noexcept {
    list_ = list;
    settings_ = &settings;
    changes_ = 0;
    rowOf_.Clear();
    indexWhole_ = false;
}

void ItemList::Detach() noexcept {
    list_ = nullptr;
    rowOf_.Clear();
    indexWhole_ = false;
}

int ItemList::Count() const noexcept {
    if (!list_) return 0;
    const LRESULT count = ::SendMessageW(list_, LB_GETCOUNT, 0, 0);
    return count > 0 ? int(count) : 0;
}

BarItem* ItemList::At(int row) const noexcept {
    if (row < 0 || row >= Count()) return nullptr;
    const LRESULT data = ::SendMessageW(list_, LB_GETITEMDATA, WPARAM(row), 0);
    if (data == LB_ERR) return nullptr;
    return reinterpret_cast<BarItem*>(data);
}

ItemKind ItemList::KindAt(int row) const noexcept {
    wchar_t text[kRowTextChars] = {};
    if (!RowText(list_, row, text)) return ItemKind::Shortcut;
    return ItemKindOfText(text);
}

bool ItemList::IsSeparator(int row) const noexcept { return KindAt(row) == ItemKind::Separator; }

bool ItemList::IsSpacer(int row) const noexcept { return KindAt(row) == ItemKind::Spacer; }

bool ItemList::IsShortcut(int row) const noexcept {
    return row >= 0 && !IsSeparator(row) && !IsSpacer(row) && At(row) != nullptr;
}

void ItemList::Remember(UINT64 identity, int row) const noexcept {
    try {
        rowOf_.Note(identity, row);
    } catch (...) {
        // Memory ran out: that row is found by the next full look.
        indexWhole_ = false;
    }
}

// Every shortcut row is looked at once; the index then holds every identity.
void ItemList::Rebuild() const noexcept {
    const int count = Count();
    rowOf_.Clear(size_t(count));
    indexWhole_ = true;
    for (int row = 0; row < count; ++row) {
        const BarItem* item = At(row);
        if (item && !IsSpacer(row)) Remember(item->identity, row);
    }
}

int ItemList::FindRow(UINT64 identity) const noexcept {
    if (!list_) return -1;
    auto check = [this, identity]() -> int {
        const int known = rowOf_.Find(identity);
        if (known < 0) return -1;
        const BarItem* item = At(known);
        return item && item->identity == identity && !IsSpacer(known) ? known : -2;
    };
    int row = check();
    if (row >= 0 || (row == -1 && indexWhole_)) return row;
    Rebuild();
    row = check();
    return row >= 0 ? row : -1;
}

BarItem* ItemList::Find(UINT64 identity) const noexcept {
    const int row = FindRow(identity);
    return row >= 0 ? At(row) : nullptr;
}

void ItemList::RowsShifted() noexcept {
    indexWhole_ = false;
    MarkChanged();
}

void ItemList::MarkChanged() noexcept {
    if (loading_ == 0) ++changes_;
}

void ItemList::NoteRowMessage() noexcept { RowsShifted(); }

// Inserts a shortcut row for item at row (-1 appends through LB_ADDSTRING).
// The row owns the item afterwards; a refused row frees it with its handles.
int ItemList::InsertShortcutRow(std::unique_ptr<BarItem> item, int row, bool append) noexcept {
    if (!item || !list_ || !settings_) return -1;
    wchar_t text[kRowTextChars];
    MakeShortcutRowText(item->name.c_str(), text);
    const LRESULT at = append ? ::SendMessageW(list_, LB_ADDSTRING, 0, LPARAM(text))
                              : ::SendMessageW(list_, LB_INSERTSTRING, WPARAM(row), LPARAM(text));
    if (at < 0) return -1;
    const UINT64 identity = item->identity;
    SetRow(list_, int(at), item.release(), settings_->ShortcutRowHeight());
    RowsShifted();
    Remember(identity, int(at));
    return int(at);
}

// A separator or spacer row; -1 (and nothing else done) when the list box refuses it.
int ItemList::InsertMarkerRow(const wchar_t* text, BarItem* item, UINT height, int row) noexcept {
    if (!list_) return -1;
    const LRESULT at = ::SendMessageW(list_, LB_INSERTSTRING, WPARAM(row), LPARAM(text));
    if (at < 0) return -1;
    SetRow(list_, int(at), item, height);
    RowsShifted();
    return int(at);
}

int ItemList::Append(std::unique_ptr<BarItem> item) noexcept {
    return InsertShortcutRow(std::move(item), -1, true);
}

int ItemList::Insert(std::unique_ptr<BarItem> item, int row) noexcept {
    return InsertShortcutRow(std::move(item), row, false);
}

int ItemList::InsertSeparator(int row) noexcept {
    if (!settings_) return -1;
    return InsertMarkerRow(kSeparatorText, nullptr, settings_->SeparatorRowHeight(), row);
}

int ItemList::Move(int from, int to) noexcept {
    if (from < 0 || from >= Count() || to < 0 || to >= Count() || !settings_) return -1;
    if (from == to) return from;
    if (IsSeparator(from)) {
        Remove(from, true);
        return InsertSeparator(to);
    }
    BarItem* item = At(from);
    if (!item) return -1;
    std::unique_ptr<BarItem> moved(new (std::nothrow) BarItem);
    if (!moved) return -1;
    // The new record takes the handles over; the old one goes without them.
    *moved = std::move(*item);
    Remove(from, false);
    return Insert(std::move(moved), to);
}

void ItemList::InsertSpacer(int row, bool forSeparator) noexcept {
    if (!settings_) return;
    if (row >= 0 && IsSpacer(row)) return;
    RemoveSpacers();
    std::unique_ptr<BarItem> empty(new (std::nothrow) BarItem);
    if (!empty) return;
    const UINT height = forSeparator ? settings_->SeparatorRowHeight() : settings_->ShortcutRowHeight();
    if (InsertMarkerRow(kSpacerText, empty.get(), height, row) >= 0) empty.release();
}

void ItemList::RemoveSpacers() noexcept {
    for (int row = Count() - 1; row >= 0; --row) {
        if (IsSpacer(row)) Remove(row, true);
    }
}

void ItemList::Remove(int row, bool release) noexcept {
    if (row < 0 || row > Count() - 1) return;
    // The record is taken out of its row, the row deleted, then the record
    // freed: the owner's WM_DELETEITEM frees only records still in their rows
    // (rows deleted by anyone else), so each record is freed once.
    BarItem* item = At(row);
    if (item) ::SendMessageW(list_, LB_SETITEMDATA, WPARAM(row), 0);
    ::SendMessageW(list_, LB_DELETESTRING, WPARAM(row), 0);
    RowsShifted();
    FreeBarItem(item, release ? TRUE : FALSE);
}

void ItemList::FreeAll() noexcept {
    for (int row = Count() - 1; row >= 0; --row) Remove(row, true);
}

void ItemList::AddDefaults() noexcept {
    const int folderCount = int(sizeof(kDefaultFolders) / sizeof(kDefaultFolders[0]));
    for (int i = 0; i < folderCount; ++i) {
        if (i == folderCount - 1) InsertSeparator(-1);
        ShellPidl folder;
        LPITEMIDLIST location = nullptr;
        if (FAILED(::SHGetSpecialFolderLocation(list_, kDefaultFolders[i], &location)) || !location) {
            FreeShellMemory(location);
            continue;  // no target, no entry
        }
        folder.Attach(location);
        Append(NewShortcutItem(folder.Get()));
    }
}

void ItemList::PlaceDragged(std::unique_ptr<DragRecord>& record, int row) noexcept {
    if (!record) return;
    if (record->isSeparator) {
        InsertSeparator(row);
    } else if (record->item) {
        std::unique_ptr<BarItem> placed(new (std::nothrow) BarItem);
        if (!placed) {
            DiscardDragRecord(record, TRUE);
            return;
        }
        // The placed record takes the handles over; the drag record's item
        // is then freed without them.
        *placed = std::move(*record->item);
        Insert(std::move(placed), row);
    }
    DiscardDragRecord(record, FALSE);
}

void DiscardDragRecord(std::unique_ptr<DragRecord>& record, BOOL release) noexcept {
    if (!record) return;
    record->pictureWindow.Reset();
    FreeBarItem(record->item.release(), release);
    record.reset();
}
