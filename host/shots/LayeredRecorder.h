// The pictures a module hands to UpdateLayeredWindow, kept as it hands them.
//
// The private display composes no layered windows (the calls succeed, the
// screen shows nothing of them), so a picture of the screen would lack the
// bar's tooltip. The scenes record what the bar gives the system for its
// layered windows and blend it over the window picture as a compositor would.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace shots {

struct LayeredPicture {
    int width = 0;
    int height = 0;
    // Top-down rows of premultiplied 0xAARRGGBB pixels.
    std::vector<uint32_t> pixels;
    // The constant alpha of the window's last update.
    BYTE constantAlpha = 255;
};

// Routes module's calls of UpdateLayeredWindow through a recorder (its import
// table entry is pointed at it). False when the module imports no such call.
bool RecordLayeredUpdates(HMODULE module);

// The last picture given to hwnd, with the constant alpha of its last update.
bool LastLayeredPicture(HWND hwnd, LayeredPicture& out);

}  // namespace shots
