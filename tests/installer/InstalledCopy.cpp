/*
 * Installs the build's setup program silently into a per-process folder under the temp path and
 * removes it again. RunToEnd starts a program suspended and puts it into a new job object before
 * it runs, so every process it starts joins that job. It then waits for the program itself, and
 * after that for the job's active-process count to reach zero, all within one deadline.
 * InstalledCopy clears its folder when constructed, runs setup and the uninstaller through
 * RunToEnd with a one-minute limit, and on destruction uninstalls if uninstall.exe is present,
 * deletes the folder and calls CallNavitrelRegistration(true).
 */
#include "InstalledCopy.h"

#include <shlobj.h>

#include "support/Handles.h"
#include "support/TestSupport.h"

namespace installertest {
namespace {

// 60000 ms covers both the wait for the program and the wait for its child processes in one
// RunToEnd call.
constexpr DWORD kSetupTimeoutMs = 60000;

// Returns an empty path when the temp folder can't be read or doesn't fit in MAX_PATH; an empty
// folder_ makes Install fail and skips every folder deletion. For example, "C:\Temp\" and process
// 1234 give "C:\Temp\Navitrel Setup Test 1234"; the trailing backslash is removed first so the
// separator isn't doubled.
std::wstring NewFolderPath() {
    wchar_t temp[MAX_PATH] = L"";
    DWORD length = ::GetTempPathW(MAX_PATH, temp);
    if (length == 0 || length >= MAX_PATH) return std::wstring();
    std::wstring path = temp;
    if (!path.empty() && path.back() == L'\\') path.pop_back();
    return path + L"\\Navitrel Setup Test " + std::to_wstring(::GetCurrentProcessId());
}

// A failed query returns 0, which ends RunToEnd's wait loop as if the job were already empty.
DWORD ActiveProcesses(HANDLE job) {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
    if (!::QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &info, sizeof info, nullptr))
        return 0;
    return info.ActiveProcesses;
}

}  // namespace

bool RunToEnd(const std::wstring& program, const std::wstring& arguments, DWORD timeoutMs, DWORD& exitCode) {
    // Every process the program starts joins its job; the job empties when all have ended.
    UniqueKernelHandle job(::CreateJobObjectW(nullptr, nullptr));
    if (!job) return false;
    // The program path is quoted so a folder name with spaces stays one argument. CreateProcessW
    // may write into the command line, so it gets the string's own writable buffer.
    std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // Started suspended so the program cannot start a child before it is in the job, which would
    // let that child escape the wait.
    if (!::CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                          nullptr, &startup, &started))
        return false;
    UniqueKernelHandle process(started.hProcess);
    UniqueKernelHandle thread(started.hThread);
    // When it can't join the job, the still-suspended process is killed so it never runs
    // unwatched.
    if (!::AssignProcessToJobObject(job.Get(), process.Get())) {
        ::TerminateProcess(process.Get(), 99);
        return false;
    }
    ::ResumeThread(thread.Get());
    // The deadline is taken before the first wait, so the process wait and the child wait together
    // stay near timeoutMs.
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    if (::WaitForSingleObject(process.Get(), timeoutMs) != WAIT_OBJECT_0) {
        ::TerminateJobObject(job.Get(), 99);
        return false;
    }
    // exitCode is the first process's only; exit codes of the processes it started are not read.
    if (!::GetExitCodeProcess(process.Get(), &exitCode)) return false;
    // Polls every 50 ms until the job is empty, for example while the uninstaller's copy of itself
    // is still running; past the deadline the whole job is killed.
    while (ActiveProcesses(job.Get()) > 0) {
        if (::GetTickCount64() > deadline) {
            ::TerminateJobObject(job.Get(), 99);
            return false;
        }
        ::Sleep(50);
    }
    return true;
}

InstalledCopy::InstalledCopy() : InstalledCopy(NewFolderPath()) {}

InstalledCopy::InstalledCopy(std::wstring folder) : folder_(std::move(folder)) {
    // Removes anything left in the folder from an earlier run, so setup installs into an empty
    // folder.
    if (!folder_.empty()) testsupport::DeleteFolderTree(folder_);
}

InstalledCopy::~InstalledCopy() {
    // Uninstalls only when uninstall.exe is there, ignores whether it succeeded, and deletes the
    // folder either way.
    if (testsupport::FileExists(File(L"uninstall.exe"))) Uninstall();
    if (!folder_.empty()) testsupport::DeleteFolderTree(folder_);
    // Runs after the uninstall, so the uninstall cannot remove the registration this call writes.
    testsupport::CallNavitrelRegistration(true);
}

bool InstalledCopy::Install(const std::wstring& options) {
    if (folder_.empty()) return false;
    const std::wstring setup = testsupport::ProgramFolder() + L"\\navitrel-setup-x64.exe";
    DWORD exitCode = 1;
    // /D= comes last and is never quoted.
    const std::wstring arguments = L"/S " + (options.empty() ? std::wstring() : options + L" ") + L"/D=" + folder_;
    return RunToEnd(setup, arguments, kSetupTimeoutMs, exitCode) && exitCode == 0;
}

bool InstalledCopy::Uninstall() {
    DWORD exitCode = 1;
    // The uninstaller is run from the copy's folder and has the same time limit as setup.
    return RunToEnd(File(L"uninstall.exe"), L"/S", kSetupTimeoutMs, exitCode) && exitCode == 0;
}

std::wstring InstalledCopy::StartMenuFolder() {
    wchar_t programs[MAX_PATH] = L"";
    // Returns an empty string when the all-users Programs folder can't be found.
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_COMMON_PROGRAMS, nullptr, SHGFP_TYPE_CURRENT, programs)))
        return std::wstring();
    return std::wstring(programs) + L"\\Navitrel";
}

}  // namespace installertest
