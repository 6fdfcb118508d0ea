// navitrel-dock.exe: the Navitrel bar at the left or right edge of the screen,
// outside Explorer. It hosts the same band object that Explorer hosts, so the
// same items and settings files are used.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include "BandInstance.h"
#include "DockIds.h"
#include "DockWindow.h"
#include "SingleInstance.h"
#include "support/EntryFirewall.h"

namespace {

constexpr wchar_t kCaption[] = L"Navitrel Dock";
constexpr DWORD kFindRunningDockMs = 10000;

int RunMessageLoop(dock::DockWindow& window) {
    MSG msg;
    int result = 0;
    while ((result = ::GetMessageW(&msg, nullptr, 0, 0)) > 0) {
        if (window.TranslateBandKeys(msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return result == 0 ? static_cast<int>(msg.wParam) : dock::kExitNoWindow;
}

int RunDock() {
    dock::SingleInstance instance;
    if (!instance.Acquire()) {
        dock::SingleInstance::BringRunningDockToFront(kFindRunningDockMs);
        return dock::kExitClosed;
    }
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&controls);

    // Declared before the window: the DLL the band may come from stays
    // loaded until the window has let the band go.
    dock::BandInstance loaded = dock::CreateBandInstance();
    if (!loaded.band) {
        ::MessageBoxW(nullptr, loaded.problem.c_str(), kCaption, MB_OK | MB_ICONERROR);
        return dock::kExitBarUnavailable;
    }
    dock::DockWindow window;
    const HRESULT hr = window.Open(loaded.band.Get(), kBandClsid);
    loaded.band.Reset();
    if (FAILED(hr)) {
        wchar_t text[160] = L"";
        ::wsprintfW(text, L"The Navitrel bar could not be shown in the dock (error 0x%08X).",
                    static_cast<unsigned>(hr));
        ::MessageBoxW(nullptr, text, kCaption, MB_OK | MB_ICONERROR);
        return dock::kExitBarUnavailable;
    }
    return RunMessageLoop(window);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    if (FAILED(::OleInitialize(nullptr))) return dock::kExitNoWindow;
    const int result = GuardedEntry([] { return RunDock(); }, [] { return int(dock::kExitNoWindow); });
    ::OleUninitialize();
    return result;
}
