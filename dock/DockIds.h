// Names and numbers of the dock that other programs (the tests, the setup
// program) rely on.
#pragma once

#include <windows.h>

namespace dock {

// The close button in the dock's frame (a child of the dock window).
constexpr int kCloseButtonId = 0x4401;
// Height of the frame strip (grip and close button) above the bar.
constexpr int kFrameHeight = 22;

// Per-user placement: HKCU\Software\Navitrel\Dock, "Edge" ("Left" or "Right")
// and "Monitor" (the monitor's device name).
constexpr wchar_t kPlacementKey[] = L"Software\\Navitrel\\Dock";
constexpr wchar_t kEdgeValue[] = L"Edge";
constexpr wchar_t kMonitorValue[] = L"Monitor";

// One dock per user session.
constexpr wchar_t kInstanceMutex[] = L"Local\\NavitrelDockInstance";

// Exit codes of navitrel-dock.exe.
constexpr int kExitClosed = 0;        // closed by the user, or a dock already ran
constexpr int kExitNoWindow = 1;      // the dock window could not be made
constexpr int kExitBarUnavailable = 2;  // navitrel.dll missing or unusable (a box said so)

}  // namespace dock
