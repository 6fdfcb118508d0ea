/*
 * Runs the launcher in two ways. StartedLauncher starts the copied program as its own process and
 * finds its windows by enumerating visible top-level windows with its process id and class name.
 * It records and confirms startup message boxes, posts keys to the focused window, and makes sure
 * the process ends on destruction. LauncherInProcess builds the form in this thread with a given
 * PowerApi. It catches boxes raised by FormCreate, then pumps messages itself and notes WM_QUIT as
 * the end.
 */
#include "LauncherRuns.h"

#include "ConfigFile.h"
#include "Program.h"
#include "support/ModalBoxWatcher.h"

namespace powerdusk_test {
namespace {

// Upper bound for waiting on the started program (polled every 10 ms).
const int kWaitRounds = 2000;

struct WindowSearch {
    DWORD processId;
    const wchar_t* className;
    bool mustBeVisible;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND hwnd, LPARAM lParam) {
    auto* search = reinterpret_cast<WindowSearch*>(lParam);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(hwnd, &owner);
    wchar_t className[64] = L"";
    ::GetClassNameW(hwnd, className, 64);
    if (owner == search->processId && std::wstring(className) == search->className &&
        (!search->mustBeVisible || ::IsWindowVisible(hwnd))) {
        search->found = hwnd;
        // Returning FALSE stops EnumWindows at the first match.
        return FALSE;
    }
    return TRUE;
}

HWND FindProcessWindow(DWORD processId, const wchar_t* className) {
    // Only visible windows count.
    WindowSearch search{processId, className, true, nullptr};
    ::EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

LPARAM KeyData(WORD virtualKey, bool release) {
    UINT scan = ::MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC);
    // Repeat count 1 in the low bits and the scan code from bit 16.
    LPARAM data = 1 | (static_cast<LPARAM>(scan) << 16);
    // Sets bits 30 and 31, the previous-state and transition flags that a key release carries.
    if (release) data |= static_cast<LPARAM>(0xC0000000u);
    return data;
}

// Posted rather than sent, so the keys pass through the target thread's message loop like real
// input.
void PostKey(HWND target, WORD virtualKey) {
    ::PostMessageW(target, WM_KEYDOWN, virtualKey, KeyData(virtualKey, false));
    ::PostMessageW(target, WM_KEYUP, virtualKey, KeyData(virtualKey, true));
}

}  // namespace

StartedLauncher::StartedLauncher(const LauncherFolder& folder, const std::wstring& workingFolder) {
    // CreateProcessW may write into its command line, so a mutable buffer holding the quoted path
    // is passed.
    std::wstring commandLine = L"\"" + folder.ProgramPath() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    // Without a given working folder the program runs in the copied folder. On failure process_ is
    // zeroed so every other method sees no process.
    if (!::CreateProcessW(folder.ProgramPath().c_str(), &commandLine[0], nullptr, nullptr, FALSE,
                          0, nullptr,
                          workingFolder.empty() ? folder.Folder().c_str() : workingFolder.c_str(),
                          &startup, &process_))
        process_ = PROCESS_INFORMATION{};
}

StartedLauncher::~StartedLauncher() {
    if (!process_.hProcess) return;
    // A still-running program first gets WM_CLOSE on its form, then up to 10 s to exit before
    // being terminated with code 99.
    if (::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
        if (HWND form = FindProcessWindow(process_.dwProcessId, powerdusk::TForm1::kClassName))
            ::PostMessageW(form, WM_CLOSE, 0, 0);
        if (::WaitForSingleObject(process_.hProcess, 10000) == WAIT_TIMEOUT)
            ::TerminateProcess(process_.hProcess, 99);
    }
    ::CloseHandle(process_.hThread);
    ::CloseHandle(process_.hProcess);
}

HWND StartedLauncher::WaitForWindow() {
    if (!process_.hProcess) return nullptr;
    for (int round = 0; round < kWaitRounds; ++round) {
        // "#32770" is the dialog box class: a box found first is recorded in box_ (only the last
        // one is kept) and confirmed with OK, and the search goes on.
        if (HWND box = FindProcessWindow(process_.dwProcessId, L"#32770")) {
            testsupport::ModalBox seen = testsupport::ModalBoxWatcher::Describe(box);
            box_ = StartupBox{true, seen.caption, seen.text};
            testsupport::ModalBoxWatcher::ClickButton(box, IDOK);
        } else if (HWND form = FindProcessWindow(process_.dwProcessId,
                                                 powerdusk::TForm1::kClassName)) {
            ::WaitForInputIdle(process_.hProcess, 10000);
            return form;
        }
        // A process that has exited ends the wait early; otherwise each round waits 10 ms, about
        // 20 s in all.
        if (::WaitForSingleObject(process_.hProcess, 10) == WAIT_OBJECT_0) return nullptr;
    }
    return nullptr;
}

void StartedLauncher::PressKey(WORD virtualKey) const {
    GUITHREADINFO gui{};
    gui.cbSize = sizeof(gui);
    HWND target = nullptr;
    // Targets the focused window of the program's primary thread, falling back to the form when
    // none has focus.
    if (::GetGUIThreadInfo(process_.dwThreadId, &gui)) target = gui.hwndFocus;
    if (!target) target = FindProcessWindow(process_.dwProcessId, powerdusk::TForm1::kClassName);
    PostKey(target, virtualKey);
}

bool StartedLauncher::WaitForExit(DWORD& exitCode, DWORD timeoutMs) const {
    if (!process_.hProcess || ::WaitForSingleObject(process_.hProcess, timeoutMs) != WAIT_OBJECT_0)
        return false;
    return ::GetExitCodeProcess(process_.hProcess, &exitCode) != FALSE;
}

LauncherInProcess::LauncherInProcess(const LauncherFolder& folder, const powerdusk::PowerApi& api)
    : actions_(api),
      form_(application_, powerdusk::ConfigFile::PathBesideProgram(folder.ProgramPath()),
            actions_) {
    application_.SetTitle(powerdusk::kApplicationTitle);
}

HWND LauncherInProcess::Start() {
    // Returns nullptr when the window cannot be created, before FormCreate runs.
    if (!form_.Create(::GetModuleHandleW(nullptr))) return nullptr;
    {
        // The watcher is active only around FormCreate, so it catches only boxes raised there, and
        // only the last one is kept.
        testsupport::ModalBoxWatcher boxes;
        form_.FormCreate();
        boxes.Stop();
        if (boxes.Count() > 0) {
            testsupport::ModalBox seen = boxes.Last();
            box_ = StartupBox{true, seen.caption, seen.text};
        }
    }
    form_.Show(SW_SHOWNORMAL);
    // Pumping after Show handles the messages that showing queued before the handle is returned.
    Pump();
    return form_.Handle();
}

bool LauncherInProcess::Pump() {
    MSG message{};
    // Drains the queue without blocking; WM_QUIT marks the run ended but draining continues, and
    // ended_ never resets.
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            ended_ = true;
            continue;
        }
        application_.ProcessMessage(form_, message);
    }
    return ended_;
}

void LauncherInProcess::PressKey(HWND target, WORD virtualKey) {
    ::SetFocus(target);
    PostKey(target, virtualKey);
    // Focus is set first so the form treats the posted key as aimed at the control that would
    // receive it.
    Pump();
}

}  // namespace powerdusk_test
