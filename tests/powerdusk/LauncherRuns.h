// Two ways a test runs the launcher on a LauncherFolder:
// - StartedLauncher starts the copy of powerdusk.exe as its own process, with the
//   real power functions: the test never confirms there, it only looks and leaves.
// - LauncherInProcess runs the same window code in the test's thread with the
//   recording power table, so confirming is safe.
#pragma once

#include <windows.h>

#include <string>

#include "Application.h"
#include "LauncherFolder.h"
#include "PowerActions.h"
#include "TForm1.h"

namespace powerdusk_test {

// The message box shown while the window started, answered with OK by the test.
struct StartupBox {
    bool shown = false;
    std::wstring caption;
    std::wstring text;
};

class StartedLauncher {
public:
    // Starts the program of folder with folder as its current directory, or with
    // workingFolder when one is given (as a shortcut with another folder would).
    explicit StartedLauncher(const LauncherFolder& folder, const std::wstring& workingFolder = L"");
    ~StartedLauncher();
    StartedLauncher(const StartedLauncher&) = delete;
    StartedLauncher& operator=(const StartedLauncher&) = delete;

    // Waits until the window is shown, answering a start-up message box on the
    // way. nullptr when the window did not come.
    HWND WaitForWindow();
    const StartupBox& Box() const { return box_; }

    // Posts a key press to the program's control with the focus.
    void PressKey(WORD virtualKey) const;
    // Waits for the program to end (at most timeoutMs); false when it does not.
    bool WaitForExit(DWORD& exitCode, DWORD timeoutMs = 20000) const;

private:
    PROCESS_INFORMATION process_{};
    StartupBox box_;
};

class LauncherInProcess {
public:
    LauncherInProcess(const LauncherFolder& folder, const powerdusk::PowerApi& api);

    // Creates the window, lays it out from config.ini (answering a message box if
    // one comes) and shows it. nullptr when the window could not be made.
    HWND Start();
    const StartupBox& Box() const { return box_; }
    powerdusk::TForm1& Form() { return form_; }

    // Runs the waiting messages through the program's message loop step; returns
    // whether the loop has been told to end.
    bool Pump();
    bool Ended() const { return ended_; }
    bool WindowOpen() const { return form_.Handle() != nullptr; }

    // Gives target the focus and presses a key on it.
    void PressKey(HWND target, WORD virtualKey);

private:
    powerdusk::Application application_;
    powerdusk::PowerActions actions_;
    powerdusk::TForm1 form_;
    StartupBox box_;
    bool ended_ = false;
};

}  // namespace powerdusk_test
