/*
 * Drives a separately started dock program for tests and inspects its windows from outside. The
 * constructor launches the program; Running, WaitForDock, WaitForBox and WaitForExit then poll its
 * process handle and its visible top-level windows, matched by class name. RowTexts reads a bar's
 * rows through list-box messages, and ChooseFromBarMenu picks a context-menu entry with posted
 * keys. The destructor posts WM_CLOSE to the dock and terminates the process if it has not exited
 * in time.
 */
#include "DockProcess.h"

namespace docktest {

namespace {

constexpr DWORD kPollMs = 20;

struct TopLevelSearch {
    DWORD processId;
    const wchar_t* className;
    HWND found;
};

// Enumeration callback: windows of other processes and invisible ones are skipped, classes compare
// case-insensitively, and returning FALSE stops EnumWindows at the first match.
BOOL CALLBACK MatchTopLevel(HWND hwnd, LPARAM param) {
    auto* search = reinterpret_cast<TopLevelSearch*>(param);
    DWORD process = 0;
    ::GetWindowThreadProcessId(hwnd, &process);
    if (process != search->processId || !::IsWindowVisible(hwnd)) return TRUE;
    // GetClassNameW truncates to 63 characters, so a longer class name can never match.
    wchar_t name[64] = L"";
    ::GetClassNameW(hwnd, name, 64);
    if (::lstrcmpiW(name, search->className) != 0) return TRUE;
    search->found = hwnd;
    return FALSE;
}

}  // namespace

std::wstring DockExePath() { return testsupport::ProgramFolder() + L"\\navitrel-dock.exe"; }

HWND FindTopLevelOf(DWORD processId, const wchar_t* className) {
    TopLevelSearch search{processId, className, nullptr};
    ::EnumWindows(&MatchTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

DockProcess::DockProcess(const std::wstring& program) {
    // CreateProcessW may write into its command line, so it gets a mutable quoted copy rather than
    // the program string.
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // On failure no handles are stored, so Running is false and the other methods return early or
    // report failure.
    if (!::CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &started))
        return;
    process_.Reset(started.hProcess);
    thread_.Reset(started.hThread);
    processId_ = started.dwProcessId;
    threadId_ = started.dwThreadId;
}

DockProcess::~DockProcess() {
    if (!Running()) return;
    if (HWND dock = FindTopLevelOf(processId_, L"NavitrelDock")) ::PostMessageW(dock, WM_CLOSE, 0, 0);
    if (::WaitForSingleObject(process_.Get(), kWaitMs) == WAIT_TIMEOUT) Terminate();
}

void DockProcess::Terminate() const {
    if (!Running()) return;
    ::TerminateProcess(process_.Get(), 99);
    ::WaitForSingleObject(process_.Get(), kWaitMs);
}

bool DockProcess::Running() const {
    return process_ && ::WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT;
}

// A dialog appearing means the program showed a box instead of the dock, so this gives up at once.
// A dock only counts once its bar child exists.
HWND DockProcess::WaitForDock() const {
    for (DWORD waited = 0; waited < kWaitMs && Running(); waited += kPollMs) {
        if (FindTopLevelOf(processId_, L"#32770")) return nullptr;
        HWND dock = FindTopLevelOf(processId_, L"NavitrelDock");
        if (dock && BarOf(dock)) return dock;
        ::Sleep(kPollMs);
    }
    return nullptr;
}

HWND DockProcess::BarOf(HWND dock) { return ::FindWindowExW(dock, nullptr, L"Railstrip", nullptr); }

HWND DockProcess::WaitForBox(DWORD timeoutMs) const {
    for (DWORD waited = 0; waited < timeoutMs; waited += kPollMs) {
        if (HWND box = FindTopLevelOf(processId_, L"#32770")) return box;
        if (!Running()) return nullptr;
        ::Sleep(kPollMs);
    }
    return nullptr;
}

bool DockProcess::WaitForExit(DWORD& exitCode) const {
    // False if the process never started or is still running after kWaitMs.
    if (!process_ || ::WaitForSingleObject(process_.Get(), kWaitMs) != WAIT_OBJECT_0) return false;
    return ::GetExitCodeProcess(process_.Get(), &exitCode) != FALSE;
}

std::vector<std::wstring> RowTexts(HWND bar) {
    std::vector<std::wstring> texts;
    const LRESULT count = ::SendMessageW(bar, LB_GETCOUNT, 0, 0);
    for (LRESULT row = 0; row < count; ++row) {
        const LRESULT length = ::SendMessageW(bar, LB_GETTEXTLEN, row, 0);
        // LB_GETTEXTLEN returns a negative LB_ERR for a bad row, which ends the read.
        if (length < 0) break;
        std::wstring text(static_cast<size_t>(length) + 1, L'\0');
        const LRESULT copied = ::SendMessageW(bar, LB_GETTEXT, row, reinterpret_cast<LPARAM>(&text[0]));
        text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
        texts.push_back(text);
    }
    return texts;
}

bool ChooseFromBarMenu(HWND bar, POINT screen, int downs) {
    ::PostMessageW(bar, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(bar), MAKELPARAM(screen.x, screen.y));
    HWND menu = nullptr;
    for (DWORD waited = 0; waited < kWaitMs && !menu; waited += kPollMs) {
        // Takes the first menu window found anywhere; an invisible one means the menu is not yet
        // tracked, so polling goes on.
        menu = ::FindWindowW(L"#32768", nullptr);
        if (menu && !::IsWindowVisible(menu)) menu = nullptr;
        if (!menu) ::Sleep(kPollMs);
    }
    if (!menu) return false;
    for (int i = 0; i < downs; ++i) {
        ::PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
        ::Sleep(30);
    }
    ::PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
    return true;
}

}  // namespace docktest
