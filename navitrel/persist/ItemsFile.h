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

#include "model/ShortcutItem.h"
#include "persist/UnreadableFile.h"

class BarSettings;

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
