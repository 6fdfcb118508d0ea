/*
 * Stores the dock's edge and monitor device name as strings under a per-user registry key, and
 * maps device names to monitor handles and rectangles. The device name is what gets saved; the
 * handle is found again by listing the monitors. Registry and listing failures fall back to
 * defaults instead of failing. The noexcept functions catch any exception from string handling.
 */
#include "DockPlacement.h"

#include <shellapi.h>
#include <vector>

#include "DockIds.h"
#include "support/Handles.h"
#include "support/RegistryText.h"

namespace dock {

namespace {

constexpr wchar_t kLeft[] = L"Left";
constexpr wchar_t kRight[] = L"Right";

// ReadRegistryText's result is ignored; whatever it leaves in text is returned.
std::wstring ReadString(HKEY key, const wchar_t* name) {
    std::wstring text;
    ReadRegistryText(key, nullptr, name, text);
    return text;
}

// The byte count includes the terminating null: "Left" is (4 + 1) * 2 = 10 bytes. A failed write
// is ignored.
void WriteString(HKEY key, const wchar_t* name, const std::wstring& value) {
    ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

// param carries the wanted name and receives the handle; returning FALSE stops the listing at the
// first match.
BOOL CALLBACK MatchDevice(HMONITOR monitor, HDC, RECT*, LPARAM param) {
    auto* wanted = reinterpret_cast<std::pair<const std::wstring*, HMONITOR>*>(param);
    if (MonitorDevice(monitor) != *wanted->first) return TRUE;
    wanted->second = monitor;
    return FALSE;
}

}  // namespace

DockPlacement LoadDockPlacement() noexcept {
    DockPlacement placement;
    UniqueHKey key;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kPlacementKey, 0, KEY_READ, key.Put()) != ERROR_SUCCESS)
        return placement;
    try {
        // Compared case-insensitively; any other text, or none, leaves the left edge.
        if (::lstrcmpiW(ReadString(key.Get(), kEdgeValue).c_str(), kRight) == 0) placement.edge = ABE_RIGHT;
        placement.monitor = ReadString(key.Get(), kMonitorValue);
    } catch (...) {
        // After an exception the monitor name is cleared, but an edge already read stays.
        placement.monitor.clear();
    }
    return placement;
}

void SaveDockPlacement(const DockPlacement& placement) noexcept {
    UniqueHKey key;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, kPlacementKey, 0, nullptr, 0, KEY_WRITE, nullptr, key.Put(),
                          nullptr) != ERROR_SUCCESS)
        return;
    try {
        WriteString(key.Get(), kEdgeValue, placement.edge == ABE_RIGHT ? kRight : kLeft);
        WriteString(key.Get(), kMonitorValue, placement.monitor);
    } catch (...) {
    }
}

std::wstring MonitorDevice(HMONITOR monitor) {
    MONITORINFOEXW info{};
    info.cbSize = sizeof(info);
    if (!monitor || !::GetMonitorInfoW(monitor, &info)) return std::wstring();
    return info.szDevice;
}

HMONITOR FindDockMonitor(const std::wstring& device) noexcept {
    if (!device.empty()) {
        try {
            std::pair<const std::wstring*, HMONITOR> wanted{&device, nullptr};
            ::EnumDisplayMonitors(nullptr, nullptr, &MatchDevice, reinterpret_cast<LPARAM>(&wanted));
            if (wanted.second) return wanted.second;
        } catch (...) {
        }
    }
    // The primary monitor's origin is (0,0), so this returns the primary monitor when no name is
    // given or none matches.
    return ::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
}

RECT MonitorArea(HMONITOR monitor) noexcept {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (monitor && ::GetMonitorInfoW(monitor, &info)) return info.rcMonitor;
    // Fallback: the primary screen's size at the origin.
    return RECT{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
}

DockPlacement PlacementAtPoint(POINT screen) {
    HMONITOR monitor = ::MonitorFromPoint(screen, MONITOR_DEFAULTTONEAREST);
    const RECT area = MonitorArea(monitor);
    DockPlacement placement;
    // Nearer edge by midpoint: on a monitor spanning 1920 to 3840 the midpoint is 2880; x = 2880
    // picks the right edge, x = 2879 the left.
    placement.edge = screen.x >= (area.left + area.right) / 2 ? ABE_RIGHT : ABE_LEFT;
    placement.monitor = MonitorDevice(monitor);
    return placement;
}

}  // namespace dock
