#include "persist/ItemsFile.h"

#include <shlwapi.h>
#include <exception>
#include <string>

#include "model/ItemList.h"
#include "model/RowMerge.h"
#include "model/ShortcutItem.h"
#include "model/SiblingNames.h"
#include "persist/AtomicFileSave.h"
#include "persist/BarFilePaths.h"
#include "persist/ItemImage.h"
#include "persist/ItemsFileReader.h"
#include "persist/XmlReader.h"
#include "persist/XmlWriter.h"

namespace {

const wchar_t kShortcutType[] = L"ShortCut";
const wchar_t kSeparatorType[] = L"Separator";

void WriteRow(XmlWriter& writer, const StoredRow& row) {
    if (FAILED(writer.BeginElement(L"Item"))) return;
    if (row.separator) {
        writer.AddValue(kSeparatorType, L"Type");
        writer.EndElement();
        return;
    }
    writer.AddValue(kShortcutType, L"Type");
    writer.AddValue(row.name.c_str(), L"Name");
    if (!row.path.empty()) writer.AddValue(row.path.c_str(), L"Path");
    if (row.bitmap != kNoImagePath) writer.AddValue(row.bitmap.c_str(), L"Bitmap");
    writer.EndElement();
}

void WriteRow(XmlWriter& writer, const ItemList& rows, int row) {
    // The gap a drag opens is no entry of the user's.
    if (rows.IsSpacer(row)) return;
    if (rows.IsSeparator(row)) {
        StoredRow separator;
        separator.separator = true;
        WriteRow(writer, separator);
        return;
    }
    const BarItem* item = rows.At(row);
    if (!item) return;  // a row without its record has nothing to keep
    WriteRow(writer, StoredRowOf(*item));
}

void SaveRows(HWND list) {
    // A bar still loading its file appends every row of it first.
    ::SendMessageW(list, kFinishItemsLoadMessage, 0, 0);
    const ItemList rows(list);
    const int count = rows.Count();
    XmlWriter writer;
    if (FAILED(writer.BeginElement(L"Items"))) {
        ::MessageBoxW(list, L"Could Not Create Main Node", L"Error", MB_OK);
        return;
    }
    for (int row = 0; row < count; ++row) WriteRow(writer, rows, row);
    const std::wstring appData = AppDataFolderPath(list);
    if (appData.empty()) return;  // nowhere to save
    EnsureNavitrelFolder(appData);
    writer.Save(ItemsFilePath(appData).c_str());
}

// The Item under the reader's cursor, as a new last row; nothing when it has
// no target; an unavailable row when its target does not parse now.
void ReadItem(XmlReader& reader, ItemList& rows, IconTiming icons, SiblingNames& names) {
    std::wstring type;
    reader.ReadValue(type, L"Type");
    if (type == kSeparatorType) {
        rows.InsertSeparator(-1);
        return;
    }
    std::wstring text;
    if (FAILED(reader.ReadValue(text, L"Path"))) return;
    ShellPidl target;
    int row = -1;
    if (target.ParsePath(text.c_str())) {
        // The shell's name, read through the folder bound once for its neighbours.
        const std::wstring shellName = names.EditingName(target.Get());
        row = rows.Append(NewShortcutItem(target.Get(), icons, &shellName));
    } else {
        row = rows.Append(NewUnavailableItem(text));
    }
    BarItem* item = rows.At(row);
    if (!item) return;
    if (SUCCEEDED(reader.ReadValue(text, L"Name"))) item->name = text;
    if (SUCCEEDED(reader.ReadValue(text, L"Bitmap"))) {
        item->imagePath = ImagePathText(text);
        item->imageBitmap = LoadItemImage(text.c_str());
    }
}

BarFileState LoadRows(HWND list, const BarSettings& settings, IconTiming icons) {
    const std::wstring appData = AppDataFolderPath(list);
    if (appData.empty() || !::PathFileExistsW(NavitrelFolderPath(appData).c_str())) return BarFileState::Absent;
    const std::wstring path = ItemsFilePath(appData);
    // What a save of this file killed half-way left beside it goes first.
    AtomicFileSave::RemoveLeftovers(path.c_str());
    if (!BarFileExists(path)) return BarFileState::Absent;
    // A file held by another program is waited for briefly, then left alone.
    if (!BarFileOpens(path, kBarFileOpenWaitMs)) return BarFileState::Unopened;
    XmlReader reader(path.c_str());
    if (!reader.Loaded() || FAILED(reader.Enter(L"Items")) || FAILED(reader.SelectItems()))
        return SetAsideUnreadable(path);
    ItemList rows(list, settings);
    SiblingNames names;
    for (long index = 0; reader.SelectItem(index); ++index) ReadItem(reader, rows, icons, names);
    return BarFileState::Read;
}

}  // namespace

StoredRow StoredRowOf(const BarItem& item) {
    StoredRow row;
    row.name = item.name;
    if (!item.unresolvedPath.empty())
        row.path = item.unresolvedPath.view();  // as it was read
    else if (!item.target.Empty())
        row.path = item.target.ParsingName();
    row.bitmap = item.imagePath.view();
    return row;
}

UINT64 StoredRowContent(const StoredRow& row) noexcept {
    if (row.separator) return kSeparatorContent;
    return ContentHash().Add(row.name).Add(row.path).Add(row.bitmap).Value();
}

bool WriteStoredRows(const std::wstring& path, const std::vector<StoredRow>& rows) noexcept {
    try {
        XmlWriter writer;
        if (FAILED(writer.BeginElement(L"Items"))) return false;
        for (const StoredRow& row : rows) WriteRow(writer, row);
        return SUCCEEDED(writer.Save(path.c_str()));
    } catch (const std::exception&) {
        return false;
    }
}

bool ReadStoredRows(const std::wstring& path, std::vector<StoredRow>& rows) noexcept {
    rows.clear();
    try {
        XmlReader reader(path.c_str());
        if (!reader.Loaded() || FAILED(reader.Enter(L"Items")) || FAILED(reader.SelectItems())) return false;
        for (long index = 0; reader.SelectItem(index); ++index) {
            StoredRow row;
            std::wstring type;
            reader.ReadValue(type, L"Type");
            if (type == kSeparatorType) {
                row.separator = true;
            } else {
                if (FAILED(reader.ReadValue(row.path, L"Path"))) continue;
                if (FAILED(reader.ReadValue(row.name, L"Name"))) row.name = row.path;
                reader.ReadValue(row.bitmap, L"Bitmap");
            }
            rows.push_back(std::move(row));
        }
        return true;
    } catch (const std::exception&) {
        rows.clear();
        return false;
    }
}

void SaveItemsFile(HWND barWindow) noexcept {
    try {
        SaveRows(barWindow);
    } catch (const std::exception&) {
        // No XML DOM, or memory ran out: the old file stays as it was.
    }
}

BarFileState LoadItemsFile(HWND barWindow, const BarSettings& settings, IconTiming icons) noexcept {
    try {
        return LoadRows(barWindow, settings, icons);
    } catch (const std::exception&) {
        // No XML DOM, or memory ran out: the rows read so far stay, and the
        // file, perhaps not read whole, is not written.
        return BarFileState::KeptAway;
    }
}

bool MayWriteItemsFile(HWND barWindow, BarFileState state, bool changed) noexcept {
    try {
        const std::wstring appData = AppDataFolderPath(barWindow);
        return !appData.empty() && MayWriteBarFile(state, changed, ItemsFilePath(appData));
    } catch (const std::exception&) {
        return false;
    }
}
