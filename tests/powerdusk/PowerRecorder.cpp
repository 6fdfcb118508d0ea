/*
 * Implements the recording power table. One file-scope PowerRecorder receives every call, as text,
 * from the functions in the table. The token functions record the call and then pass it on to the
 * real Win32 functions, while ExitWindowsEx and SetSuspendState only record and answer from the
 * recorder's fields. The resolve function records and then returns either the recording
 * SetSuspendState or a real look-up in suspendModule. Reset replaces the recorder with defaults,
 * so tests call it before building PowerActions on Api's single shared table.
 */
#include "PowerRecorder.h"

#include <string>

#include "ResolveProcedure.h"

namespace powerdusk_test {
namespace {

// The one instance that the table's functions, Reset and Current all use.
PowerRecorder recorder;

std::wstring Number(unsigned long long value) { return std::to_wstring(value); }

// Each char is widened by its value, which suits ASCII procedure names.
std::wstring Narrow(const char* text) {
    std::wstring wide;
    for (; *text; ++text) wide += static_cast<wchar_t>(*text);
    return wide;
}

BOOL WINAPI OpenProcessTokenRecorded(HANDLE process, DWORD access, PHANDLE token) {
    recorder.calls.push_back(L"OpenProcessToken(" + Number(access) + L")");
    // On the failing path the last error is set too, so callers find an error just as they would
    // after a real refusal.
    if (recorder.failOpenToken) {
        ::SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return ::OpenProcessToken(process, access, token);
}

BOOL WINAPI LookupPrivilegeValueRecorded(LPCWSTR system, LPCWSTR name, PLUID luid) {
    // A null system name is recorded as "local".
    recorder.calls.push_back(std::wstring(L"LookupPrivilegeValue(") + (system ? system : L"local") +
                             L"," + name + L")");
    return ::LookupPrivilegeValueW(system, name, luid);
}

BOOL WINAPI AdjustTokenPrivilegesRecorded(HANDLE token, BOOL disableAll, PTOKEN_PRIVILEGES state,
                                          DWORD bufferLength, PTOKEN_PRIVILEGES previous,
                                          PDWORD returnLength) {
    // The shutdown LUID is looked up again so the record can say shutdown=1 or 0 without printing
    // a LUID that varies by machine.
    LUID shutdown{};
    ::LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &shutdown);
    bool isShutdown = state && state->PrivilegeCount == 1 &&
                      state->Privileges[0].Luid.LowPart == shutdown.LowPart &&
                      state->Privileges[0].Luid.HighPart == shutdown.HighPart;
    // previous and returnLength are recorded only as present (1) or absent (0).
    recorder.calls.push_back(L"AdjustTokenPrivileges(disableAll=" + Number(disableAll) +
                             L",count=" + Number(state ? state->PrivilegeCount : 0) +
                             L",shutdown=" + Number(isShutdown) + L",attributes=" +
                             Number(state ? state->Privileges[0].Attributes : 0) + L",buffer=" +
                             Number(bufferLength) + L",previous=" + Number(previous != nullptr) +
                             L",length=" + Number(returnLength != nullptr) + L")");
    return ::AdjustTokenPrivileges(token, disableAll, state, bufferLength, previous, returnLength);
}

BOOL WINAPI ExitWindowsExRecorded(UINT flags, DWORD reason) {
    recorder.calls.push_back(L"ExitWindowsEx(" + Number(flags) + L"," + Number(reason) + L")");
    // The last error is set only on refusal.
    if (!recorder.exitResult) ::SetLastError(recorder.exitError);
    return recorder.exitResult;
}

BOOLEAN WINAPI SetSuspendStateRecorded(BOOLEAN hibernate, BOOLEAN forceCritical,
                                       BOOLEAN disableWakeEvent) {
    recorder.calls.push_back(L"SetSuspendState(" + Number(hibernate) + L"," +
                             Number(forceCritical) + L"," + Number(disableWakeEvent) + L")");
    if (!recorder.suspendResult) ::SetLastError(recorder.suspendError);
    return recorder.suspendResult;
}

FARPROC ResolveRecorded(const wchar_t* module, const char* procedure) {
    recorder.calls.push_back(std::wstring(L"Resolve(") + module + L"," + Narrow(procedure) + L")");
    if (recorder.suspendModule)
        return powerdusk::ResolveProcedure(recorder.suspendModule, procedure);
    // The recording SetSuspendState is handed back as the found address, so PowerActions calls it
    // as if it were the real export.
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(SetSuspendStateRecorded));
}

DWORD PlatformIdRecorded() { return recorder.platformId; }

}  // namespace

PowerRecorder& PowerRecorder::Reset() {
    // Assigning a fresh object clears calls and restores every answer to its default.
    recorder = PowerRecorder();
    return recorder;
}

PowerRecorder& PowerRecorder::Current() { return recorder; }

const powerdusk::PowerApi& PowerRecorder::Api() {
    // The table is built once, on the first call, and the functions must appear in PowerApi's
    // member order.
    static const powerdusk::PowerApi api{
        OpenProcessTokenRecorded, LookupPrivilegeValueRecorded, AdjustTokenPrivilegesRecorded,
        ExitWindowsExRecorded,    ResolveRecorded,              PlatformIdRecorded,
    };
    return api;
}

}  // namespace powerdusk_test
