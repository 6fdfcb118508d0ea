// navitrel-dock.exe started as its own process, as a user starts it, and the
// windows it shows. The destructor ends a dock the test left running.
#pragma once

#include <windows.h>
#include <string>
#include <vector>

#include "support/Handles.h"
#include "support/TestSupport.h"

namespace docktest {

constexpr DWORD kWaitMs = 15000;

// The build's navitrel-dock.exe, beside the test program.
std::wstring DockExePath();

class DockProcess {
public:
    explicit DockProcess(const std::wstring& program = DockExePath());
    ~DockProcess();
    DockProcess(const DockProcess&) = delete;
    DockProcess& operator=(const DockProcess&) = delete;

    bool Started() const { return static_cast<bool>(process_); }
    DWORD ProcessId() const { return processId_; }
    DWORD MainThreadId() const { return threadId_; }

    // The dock's window once it is visible with the bar in it; null when the
    // program ended or showed a box instead, or after kWaitMs.
    HWND WaitForDock() const;
    // The bar window inside the dock.
    static HWND BarOf(HWND dock);
    // A visible "#32770" box of the process, or null after timeoutMs.
    HWND WaitForBox(DWORD timeoutMs = kWaitMs) const;

    // Waits for the program to end; false when it did not within kWaitMs.
    bool WaitForExit(DWORD& exitCode) const;
    bool Running() const;
    // Ends the program at once (exit code 99), as the task manager would.
    void Terminate() const;

private:
    UniqueKernelHandle process_;
    UniqueKernelHandle thread_;
    DWORD processId_ = 0;
    DWORD threadId_ = 0;
};

// The visible top-level window of class className that belongs to process;
// null when there is none.
HWND FindTopLevelOf(DWORD processId, const wchar_t* className);
// Rows of a bar window of another process: their list-box texts.
std::vector<std::wstring> RowTexts(HWND bar);

// Posts WM_CONTEXTMENU to the bar at a screen point and, once the menu shows,
// the keys that choose the entry: downs skipping separators, then Enter.
// False when no menu showed.
bool ChooseFromBarMenu(HWND bar, POINT screen, int downs);

}  // namespace docktest
