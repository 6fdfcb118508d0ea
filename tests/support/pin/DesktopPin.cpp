// Runs beside the test programs for a whole test run: one hidden window on
// the session's desktop, so that the desktop always has a program using it.
//
// Wine closes a desktop one second after the last program using it ended
// (its owner, the desktop process, is told to quit). The tests run one
// program after another: one that starts in that second can find the desktop
// on its way out and fail to make its first window. With this program alive
// the desktop is never left empty. It ends with the Wine server.
//
//   desktop-pin.exe [ready-file]
//
// Once its window is up (and with it the desktop, started by this program,
// so that the desktop's process holds none of a test program's output) it
// creates ready-file, if given.
#include <windows.h>

#include <string>

namespace {

LRESULT CALLBACK PinProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_DESTROY) {
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = PinProc;
    wc.hInstance = instance;
    wc.lpszClassName = L"NavitrelTestsDesktopPin";
    if (!::RegisterClassExW(&wc)) return 1;
    // A top-level window (not a message-only one): it lives on the desktop.
    HWND window = ::CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr,
                                    nullptr, instance, nullptr);
    if (!window) return 1;
    std::wstring ready = commandLine ? commandLine : L"";
    if (ready.size() >= 2 && ready.front() == L'"' && ready.back() == L'"') ready = ready.substr(1, ready.size() - 2);
    if (!ready.empty()) {
        HANDLE file = ::CreateFileW(ready.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
    }
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
    return 0;
}
