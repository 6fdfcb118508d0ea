#include "Scenes.h"

#include <cstdio>
#include <thread>

#include "FolderWindow.h"
#include "support/ClassIds.h"
#include "LayeredRecorder.h"
#include "SceneDriving.h"
#include "WindowCapture.h"

namespace shots {

namespace {

constexpr RECT kWindowBounds{20, 20, 660, 440};
// Where the pointer waits, away from every window of a scene.
constexpr POINT kParkedPointer{1270, 1010};
constexpr DWORD kSettleMs = 10000;
constexpr DWORD kWaitMs = 10000;
constexpr wchar_t kTooltipClass[] = L"ToolTip Window";

void Fail(const wchar_t* what) { fwprintf(stderr, L"navitrel-shots: %ls\n", what); }

bool Save(const host::WindowImage& image, const std::wstring& path) {
    if (host::SavePng(image, path.c_str())) return true;
    fwprintf(stderr, L"navitrel-shots: could not save %ls\n", path.c_str());
    return false;
}

// Reads a window of another thread once it has painted all over: its thread
// repaints it, then it is read until two readings in a row agree.
bool ReadSettledWindow(HWND hwnd, host::WindowImage& image) {
    ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    host::WindowImage last;
    for (int i = 0; i < 20; ++i) {
        ::Sleep(300);
        DWORD_PTR ignored = 0;
        ::SendMessageTimeoutW(hwnd, WM_NULL, 0, 0, SMTO_NORMAL, kWaitMs, &ignored);
        if (!host::CaptureWindow(hwnd, image)) return false;
        if (i > 0 && image.width == last.width && image.height == last.height && image.pixels == last.pixels)
            return true;
        last = image;
    }
    Fail(L"the window kept changing; saving the last reading");
    return true;
}

// The folder window of one scene, with the bar open and its row icons in.
class Scene {
public:
    Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    bool Open(const SceneOptions& scene) {
        MovePointer(kParkedPointer);
        host::FolderWindowOptions options;
        options.folder = scene.folder;
        options.title = scene.title.empty() ? L"Navitrel" : scene.title;
        options.bounds = kWindowBounds;
        options.quitOnClose = true;
        if (!window_.Open(options)) {
            Fail(L"the folder window did not open");
            return false;
        }
        if (!window_.Bar().IsOpen()) window_.ShowBrowserBar(kBandClsid, true);
        if (!window_.Bar().IsOpen() || !::IsWindow(Bar())) {
            Fail(L"the bar did not open (is navitrel.dll registered?)");
            return false;
        }
        // The row icons come from a icon worker: let them arrive.
        host::WaitUntilPainted(window_.Window(), kSettleMs);
        PumpFor(1500);
        if (!host::WaitUntilPainted(window_.Window(), kSettleMs)) Fail(L"the window did not settle; going on");
        return true;
    }

    HWND Window() const { return window_.Window(); }
    HWND Bar() const { return window_.Bar().BandWindow(); }

    // Closes the window as a user would; returns once it has gone.
    void Close() {
        if (!window_.IsOpen()) return;
        ::PostMessageW(window_.Window(), WM_CLOSE, 0, 0);
        MSG msg;
        while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    ~Scene() { Close(); }

private:
    host::FolderWindow window_;
};

}  // namespace

bool ShootBar(const SceneOptions& options) {
    Scene scene;
    if (!scene.Open(options)) return false;
    host::WindowImage image;
    if (!host::CaptureWindow(scene.Window(), image)) {
        Fail(L"could not read the window");
        return false;
    }
    return Save(image, options.output);
}

bool ShootTooltip(const SceneOptions& options) {
    Scene scene;
    if (!scene.Open(options)) return false;
    // The tooltip is a layered window: keep what the bar gives it.
    if (!RecordLayeredUpdates(::GetModuleHandleW(L"navitrel.dll"))) {
        Fail(L"cannot follow the bar's layered windows");
        return false;
    }
    RECT row{};
    if (::SendMessageW(scene.Bar(), LB_GETITEMRECT, WPARAM(options.row), LPARAM(&row)) == LB_ERR) {
        Fail(L"the bar has no such row");
        return false;
    }
    POINT rest{(row.left + row.right) / 2, (row.top + row.bottom) / 2};
    ::ClientToScreen(scene.Bar(), &rest);
    // The pointer arrives on the row and rests there.
    MovePointer(POINT{rest.x, rest.y - 3});
    PumpFor(50);
    MovePointer(rest);
    const DWORD thread = ::GetCurrentThreadId();
    if (!PumpUntil([&] { return FindThreadWindow(thread, kTooltipClass) != nullptr; }, kWaitMs)) {
        Fail(L"no tooltip showed");
        return false;
    }
    PumpFor(1000);  // the fade-in ends
    RECT bounds{};
    ::GetWindowRect(scene.Window(), &bounds);
    host::WindowImage image;
    if (!host::CaptureWindow(scene.Window(), image) ||
        !BlendLayeredWindow(FindThreadWindow(thread, kTooltipClass), bounds, image)) {
        Fail(L"could not read the window and its tooltip");
        return false;
    }
    const bool saved = Save(image, options.output);
    MovePointer(kParkedPointer);
    PumpFor(100);
    return saved;
}

bool ShootOptions(const SceneOptions& options) {
    Scene scene;
    if (!scene.Open(options)) return false;
    const DWORD ui = ::GetCurrentThreadId();
    host::WindowImage image;
    bool chosen = false;
    bool captured = false;
    // The menu and then the sheet run modal loops on this thread: a second
    // thread chooses the entry, waits for the sheet, reads it and closes it.
    std::thread driver([&] {
        chosen = ChooseMenuEntry(L"Navitrel Options", kWaitMs);
        if (!chosen) return;
        HWND sheet = nullptr;
        const ULONGLONG start = ::GetTickCount64();
        while (!sheet && ::GetTickCount64() - start < kWaitMs) {
            sheet = FindThreadWindow(ui, L"#32770", L"Navitrel Settings");
            if (!sheet) ::Sleep(50);
        }
        if (!sheet) return;
        captured = ReadSettledWindow(sheet, image);
        ::PostMessageW(sheet, WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    RECT client{};
    ::GetClientRect(scene.Bar(), &client);
    POINT at{client.right / 2, client.bottom - 10};
    ::ClientToScreen(scene.Bar(), &at);
    ::SendMessageW(scene.Bar(), WM_CONTEXTMENU, WPARAM(scene.Bar()), MAKELPARAM(at.x, at.y));
    driver.join();
    PumpFor(100);
    if (!chosen) Fail(L"the menu had no \"Navitrel Options\"");
    else if (!captured) Fail(L"the options sheet did not open or could not be read");
    return captured && Save(image, options.output);
}

}  // namespace shots
