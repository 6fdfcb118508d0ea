// Where the dock stands: the left or right edge of one monitor, remembered
// per user under HKCU\Software\Navitrel\Dock.
#pragma once

#include <windows.h>
#include <shellapi.h>
#include <string>

namespace dock {

struct DockPlacement {
    UINT edge = ABE_LEFT;  // or ABE_RIGHT
    // Device name of the monitor ("\\.\DISPLAY1"); empty for the primary one.
    std::wstring monitor;
};

// The remembered placement; the left edge of the primary monitor when none
// is remembered or the value is not one the dock writes.
DockPlacement LoadDockPlacement() noexcept;
void SaveDockPlacement(const DockPlacement& placement) noexcept;

// The monitor of that device name, or the primary monitor when it is gone.
HMONITOR FindDockMonitor(const std::wstring& device) noexcept;
std::wstring MonitorDevice(HMONITOR monitor);
// The whole area of the monitor, in screen coordinates.
RECT MonitorArea(HMONITOR monitor) noexcept;
// The placement for a grip released at a screen point: the monitor under it
// and the nearer of its two edges.
DockPlacement PlacementAtPoint(POINT screen);

}  // namespace dock
