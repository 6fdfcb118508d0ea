// navitrel-host.exe: opens a stand-in Explorer folder window. The registered
// browser helper objects are created in it, so a registered Loader opens the
// bar by itself when asked to.
//
//   navitrel-host.exe [--show-bar] [--no-helpers] [--folder PATH] [--screenshot FILE.png]
//   navitrel-host.exe --capture-window CLASS --screenshot FILE.png
//
//   --show-bar        open the bar (by its CLSID) if no helper object did
//   --no-helpers      create no browser helper objects
//   --folder PATH     folder listed in the folder area (default: the user's profile folder)
//   --screenshot FILE wait until the window has painted, save it as a PNG,
//                     close the window as a user would and exit (0 when saved)
//   --capture-window CLASS  open no window; wait for another program's top-level
//                     window of that class, save it (--screenshot) and close it
//                     with WM_CLOSE
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>
#include <cstdio>
#include <string>
#include "support/ClassIds.h"
#include "support/Handles.h"
#include "FolderWindow.h"
#include "WindowCapture.h"

namespace {

constexpr DWORD kPaintTimeoutMs = 10000;

struct Arguments {
    bool showBar = false;
    bool helpers = true;
    std::wstring folder;
    std::wstring screenshot;
    std::wstring captureClass;
    bool valid = true;
};

Arguments ParseArguments() {
    Arguments args;
    int count = 0;
    LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!argv) return args;
    for (int i = 1; i < count; ++i) {
        std::wstring arg = argv[i];
        if (arg == L"--show-bar") {
            args.showBar = true;
        } else if (arg == L"--no-helpers") {
            args.helpers = false;
        } else if (arg == L"--folder" && i + 1 < count) {
            args.folder = argv[++i];
        } else if (arg == L"--screenshot" && i + 1 < count) {
            args.screenshot = argv[++i];
        } else if (arg == L"--capture-window" && i + 1 < count) {
            args.captureClass = argv[++i];
        } else {
            fwprintf(stderr, L"navitrel-host: unknown argument %ls\n", arg.c_str());
            args.valid = false;
        }
    }
    ::LocalFree(argv);
    return args;
}

std::wstring ProfileFolder() {
    wchar_t path[MAX_PATH] = L"";
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_PROFILE, nullptr, SHGFP_TYPE_CURRENT, path))) return std::wstring();
    return path;
}

int RunMessageLoop(host::FolderWindow* window = nullptr) {
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (window && window->TranslateBandKeys(msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return 0;
}

// Saves the painted window, then closes it as a user would (WM_CLOSE), so an
// open bar is closed and saves its files before the program ends.
bool SaveScreenshotAndClose(host::FolderWindow& window, const std::wstring& path) {
    if (!host::WaitUntilPainted(window.Window(), kPaintTimeoutMs))
        fwprintf(stderr, L"navitrel-host: the window did not settle; capturing anyway\n");
    host::WindowImage image;
    bool saved = host::CaptureWindow(window.Window(), image) && host::SavePng(image, path.c_str());
    if (!saved) fwprintf(stderr, L"navitrel-host: could not save %ls\n", path.c_str());
    ::PostMessageW(window.Window(), WM_CLOSE, 0, 0);
    RunMessageLoop();
    return saved;
}

// Another program's window cannot be pumped from here: wait until it is
// visible and its program idles, give it a moment to finish painting, then
// read the screen where it stands.
bool CaptureOtherWindow(const std::wstring& windowClass, const std::wstring& path) {
    HWND target = nullptr;
    for (int i = 0; i < 200 && !target; ++i) {
        HWND found = ::FindWindowW(windowClass.c_str(), nullptr);
        if (found && ::IsWindowVisible(found)) target = found;
        else ::Sleep(50);
    }
    if (!target) {
        fwprintf(stderr, L"navitrel-host: no window of class %ls appeared\n", windowClass.c_str());
        return false;
    }
    DWORD processId = 0;
    ::GetWindowThreadProcessId(target, &processId);
    UniqueKernelHandle process(::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, processId));
    if (process) ::WaitForInputIdle(process.Get(), kPaintTimeoutMs);
    ::Sleep(500);
    RECT bounds{};
    ::GetWindowRect(target, &bounds);
    host::WindowImage image;
    bool saved = host::CaptureScreen(bounds, image) && host::SavePng(image, path.c_str());
    if (!saved) fwprintf(stderr, L"navitrel-host: could not save %ls\n", path.c_str());
    ::PostMessageW(target, WM_CLOSE, 0, 0);
    if (process) ::WaitForSingleObject(process.Get(), kPaintTimeoutMs);
    return saved;
}

int Run() {
    Arguments args = ParseArguments();
    if (!args.valid) return 2;
    if (!args.captureClass.empty()) {
        if (args.screenshot.empty()) return 2;
        return CaptureOtherWindow(args.captureClass, args.screenshot) ? 0 : 1;
    }
    host::FolderWindow window;
    host::FolderWindowOptions options;
    options.loadHelperObjects = args.helpers;
    options.folder = args.folder.empty() ? ProfileFolder() : args.folder;
    options.quitOnClose = true;
    options.title = L"Navitrel Host - Folder Window";
    if (!window.Open(options)) {
        fwprintf(stderr, L"navitrel-host: could not open the folder window\n");
        return 1;
    }
    if (args.showBar && !window.Bar().IsOpen()) {
        HRESULT hr = window.ShowBrowserBar(kBandClsid, true);
        if (FAILED(hr)) fwprintf(stderr, L"navitrel-host: the bar did not open (0x%08lx)\n", static_cast<unsigned long>(hr));
    }
    if (!args.screenshot.empty()) return SaveScreenshotAndClose(window, args.screenshot) ? 0 : 1;
    return RunMessageLoop(&window);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    if (FAILED(::OleInitialize(nullptr))) return 1;
    int result = Run();
    ::OleUninitialize();
    return result;
}
