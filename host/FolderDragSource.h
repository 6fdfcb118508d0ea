// Dragging from the folder area: the selected entries of the listed folder go
// out as the shell's own data object (with "Shell IDList Array"), through a
// real OLE drag, as Explorer's folder view offers them.
#pragma once

#include <windows.h>
#include <oleidl.h>
#include <string>
#include <vector>

namespace host {

// Runs DoDragDrop for the names in folder (a full path); returns the effect
// the drop target answered, or DROPEFFECT_NONE when nothing was dropped.
DWORD DragFolderEntries(const std::wstring& folder, const std::vector<std::wstring>& names) noexcept;

}  // namespace host
