// The items file "<application data>\Navitrel\Navitrel - Items.xml": the bar's
// rows in their order, each shortcut by the parsing name of its target, its
// name on the bar and the path of its custom image.
//
//   Navitrel / Items / Item* / Type ("ShortCut" or "Separator"), Name, Path, Bitmap
//
// Both operations work on the bar window (the list box that holds the rows)
// and never raise: a missing XML DOM or any failure leaves the old file whole
// (save) or the rows read so far (load).
#pragma once

#include <windows.h>
#include <string>
#include <vector>

#include "model/BarItem.h"
#include "model/ShortcutItem.h"
#include "persist/UnreadableFile.h"

class BarSettings;

// One row as the items file keeps it.
struct StoredRow {
    bool separator = false;
    std::wstring name;    // "Name"
    std::wstring path;    // "Path": the target's parsing name, or the path as it was read
    std::wstring bitmap = kNoImagePath;  // "Bitmap"; kNoImagePath for none
};

// The row an entry is written as (the shell is asked for the target's parsing name).
StoredRow StoredRowOf(const BarItem& item);
// The hash of what a stored row holds (for telling rows apart).
UINT64 StoredRowContent(const StoredRow& row) noexcept;
// Writes rows as the items file at path, byte for byte as SaveItemsFile
// writes the same rows; whether the file was written.
bool WriteStoredRows(const std::wstring& path, const std::vector<StoredRow>& rows) noexcept;
// The rows of the items file at path (a shortcut without a path is left
// out); false when the file does not parse as an items file.
bool ReadStoredRows(const std::wstring& path, std::vector<StoredRow>& rows) noexcept;

// Writes the file from the current rows. The only failure shown is a
// document without its Items element ("Could Not Create Main Node").
void SaveItemsFile(HWND barWindow) noexcept;

// Appends the rows stored in the file to the bar (settings give the new
// rows' heights). The bar is not emptied first. An item whose target cannot
// be found now stays as an unavailable row that is saved back as it was read.
// A file that is there but does not parse (no document with Navitrel/Items)
// is set aside and adds no rows; one that does not open (held by another
// program) is left alone (Unopened) and adds none either. With IconTiming::Later the
// rows come without their shell icons, marked as waiting for them (the bar
// window's icon worker makes them: BarWindow::RequestMissingIcons).
BarFileState LoadItemsFile(HWND barWindow, const BarSettings& settings,
                           IconTiming icons = IconTiming::Now) noexcept;

// Whether the items file may be written at a close: see MayWriteBarFile.
bool MayWriteItemsFile(HWND barWindow, BarFileState state, bool changed) noexcept;
