/*
 * Runs this program again as a child with its output piped back, and cuts the figures line out of
 * that output. It also counts this process's threads and pumps messages until that count falls
 * back or holds steady.
 */
#include "MeasuringProcess.h"

#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>

#include "BenchClock.h"
#include "MessagePump.h"
#include "support/Handles.h"

namespace bench {

bool RunMeasuring(const std::wstring& arguments, std::string& figures) {
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    UniqueKernelHandle readEnd, writeEnd;
    HANDLE read = nullptr, write = nullptr;
    if (!::CreatePipe(&read, &write, &inherit, 0)) return false;
    readEnd.Reset(read);
    writeEnd.Reset(write);
    ::SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    wchar_t program[MAX_PATH] = L"";
    ::GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(program) + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = write;
    startup.hStdError = write;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(program, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
        return false;
    UniqueKernelHandle processHandle(process.hProcess), threadHandle(process.hThread);
    writeEnd.Reset();  // the pipe ends when the child's end closes
    std::string output;
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(read, buffer, sizeof(buffer), &got, nullptr) && got > 0) output.append(buffer, got);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 1;
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    const size_t at = output.find(kFiguresLine);
    if (exitCode != 0 || at == std::string::npos) {
        // Any non-zero exit or missing figures line prints the whole output for diagnosis.
        std::printf("measuring process %ls ended with %lu: %s\n", arguments.c_str(), exitCode, output.c_str());
        return false;
    }
    const size_t end = output.find('\n', at);
    // The offset skips the kFiguresLine marker itself (its size includes the terminating null).
    figures = output.substr(at + sizeof(kFiguresLine) - 1, end == std::string::npos ? std::string::npos : end - at);
    return true;
}

int ThreadCount() {
    UniqueKernelHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (!snapshot || snapshot.Get() == INVALID_HANDLE_VALUE) return -1;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    int count = 0;
    const DWORD self = ::GetCurrentProcessId();
    for (BOOL more = ::Thread32First(snapshot.Get(), &entry); more; more = ::Thread32Next(snapshot.Get(), &entry))
        if (entry.th32OwnerProcessID == self) ++count;
    return count;
}

int WaitForThreads(int before, double steadyMs, double timeoutMs) {
    // A fresh steady period begins each time the thread count changes.
    int last = ThreadCount();
    LARGE_INTEGER steadySince = Now();
    PumpUntil(
        [&] {
            const int now = ThreadCount();
            if (now != last) {
                last = now;
                steadySince = Now();
            }
            // Returns true once the count is back to the starting one, or has not changed for
            // steadyMs.
            return now <= before || MillisecondsSince(steadySince) >= steadyMs;
        },
        timeoutMs);
    // One last short pump lets messages posted by threads that just ended be handled before the
    // final count.
    PumpFor(100);
    return ThreadCount() - before;
}

}  // namespace bench
