// The README's pictures of the bar: a stand-in folder window opens, the
// registered Loader (or, failing that, the host) opens the bar in it, the
// scene is set as a user would set it, the picture is saved as a PNG and the
// window closed as a user would close it (the bar saves its files).
#pragma once

#include <string>

namespace shots {

struct SceneOptions {
    std::wstring output;  // the PNG to write
    std::wstring folder;  // the folder the folder area lists
    std::wstring title;   // the folder window's caption
    int row = 0;          // the row the pointer rests on (tooltip)
};

// The folder window with the bar as it opened.
bool ShootBar(const SceneOptions& options);
// The folder window while the pointer rests on a row and its tooltip shows.
bool ShootTooltip(const SceneOptions& options);
// The options sheet, opened with the bar's right-click menu.
bool ShootOptions(const SceneOptions& options);

}  // namespace shots
