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

class BarSettings;

// Writes the file from the current rows. The only failure shown is a
// document without its Items element ("Could Not Create Main Node").
void SaveItemsFile(HWND barWindow) noexcept;

// Appends the rows stored in the file to the bar (settings give the new
// rows' heights). The bar is not emptied first. Items whose target cannot
// be found are skipped. With IconTiming::Later the rows come without their
// shell icons, marked as waiting for them (the bar window's background icon
// loader makes them: BarWindow::RequestMissingIcons).
void LoadItemsFile(HWND barWindow, const BarSettings& settings, IconTiming icons = IconTiming::Now) noexcept;
