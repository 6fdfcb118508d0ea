// A table of power functions for tests: the exit and suspend requests are only
// recorded (the real ones would end every program of the session); the token
// calls are the real ones, recorded on the way through.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "PowerApi.h"

namespace powerdusk_test {

struct PowerRecorder {
    // Each call as text, in order, e.g. L"ExitWindowsEx(12,0)".
    std::vector<std::wstring> calls;
    // What the recorded ExitWindowsEx and SetSuspendState answer, and the error
    // each leaves when it refuses.
    BOOL exitResult = TRUE;
    BOOLEAN suspendResult = TRUE;
    DWORD exitError = ERROR_PRIVILEGE_NOT_HELD;
    DWORD suspendError = ERROR_ACCESS_DENIED;
    // The platform identifier reported to the actions.
    DWORD platformId = VER_PLATFORM_WIN32_NT;
    // Makes OpenProcessToken fail.
    bool failOpenToken = false;
    // Where SetSuspendState is looked up: nullptr gives the recording stand-in;
    // a module name looks it up in that module with the real ResolveProcedure.
    const wchar_t* suspendModule = nullptr;

    // The recorder the table below reports to, reset to its defaults.
    static PowerRecorder& Reset();
    static PowerRecorder& Current();
    // The table of recording functions.
    static const powerdusk::PowerApi& Api();
};

}  // namespace powerdusk_test
