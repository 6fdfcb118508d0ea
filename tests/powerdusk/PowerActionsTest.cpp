/*
 * Tests PowerActions against the recording table and ResolveProcedure against the real system.
 * Each PowerActions test resets the recorder, sets its answers, builds PowerActions on
 * PowerRecorder::Api() and compares the results, LastError and the exact ordered call texts. The
 * privilege step comes before every exit request on the NT family, while a suspend request only
 * resolves SetSuspendState and calls it. The ResolveProcedure tests load the real power library
 * and look up its export without ever calling it, and they check that a library planted in the
 * program's folder is never loaded.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PowerActions.h"
#include "PowerRecorder.h"
#include "ResolveProcedure.h"
#include "support/TestPaths.h"

using powerdusk::PowerActions;
using powerdusk_test::PowerRecorder;
using Calls = std::vector<std::wstring>;

namespace {

// The privilege step as the NT family makes it before every exit request.
const Calls kPrivilegeStep{
    L"OpenProcessToken(40)",  // TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY
    L"LookupPrivilegeValue(local,SeShutdownPrivilege)",
    L"AdjustTokenPrivileges(disableAll=0,count=1,shutdown=1,attributes=2,buffer=16,previous=1,"
    L"length=1)",
};

// SHTDN_REASON_FLAG_PLANNED with the major and minor reasons "other": "Other (Planned)".
const wchar_t kPlanned[] = L"2147483648";

// The expected exit sequence is the three privilege calls followed by the given ExitWindowsEx
// call.
Calls WithPrivilegeStep(const std::wstring& exitCall) {
    Calls calls = kPrivilegeStep;
    calls.push_back(exitCall);
    return calls;
}

}  // namespace

TEST(PowerActions, EachIndexMakesTheRequestOfItsAction) {
    struct Case {
        int index;
        Calls calls;
        bool result;
    };
    // Indexes 0 to 3 each make their own request; -1, 4 and 7 fall outside that range, make no
    // call at all and return false.
    const Case cases[] = {
        // Power off and reboot, forcing only programs that hang (16), planned.
        {0, WithPrivilegeStep(L"ExitWindowsEx(24," + std::wstring(kPlanned) + L")"), true},
        {1, WithPrivilegeStep(L"ExitWindowsEx(18," + std::wstring(kPlanned) + L")"), true},
        {2, WithPrivilegeStep(L"ExitWindowsEx(0,0)"), true},  // log off
        {3, {L"Resolve(POWRPROF.dll,SetSuspendState)", L"SetSuspendState(255,0,0)"}, true},
        {-1, {}, false},
        {4, {}, false},
        {7, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Resetting for each case keeps one case's calls out of the next case's comparison.
        PowerRecorder::Reset();
        PowerActions actions(PowerRecorder::Api());
        EXPECT_EQ(actions.CarryOut(c.index), c.result);
        EXPECT_EQ(PowerRecorder::Current().calls, c.calls);
    }
}

TEST(PowerActions, ARefusedRequestReturnsFalseAndKeepsTheSystemsError) {
    struct Case {
        int index;
        BOOL accepted;
        DWORD error;
    };
    const Case cases[] = {
        {PowerActions::Restart, TRUE, ERROR_SUCCESS},
        {PowerActions::Restart, FALSE, ERROR_PRIVILEGE_NOT_HELD},
        {PowerActions::LogOff, FALSE, ERROR_ACCESS_DENIED},
        {PowerActions::Suspend, TRUE, ERROR_SUCCESS},
        {PowerActions::Suspend, FALSE, ERROR_NOT_SUPPORTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " accepted " << c.accepted);
        PowerRecorder& recorder = PowerRecorder::Reset();
        // Both answers are set, so the same case works whether the index leads to an exit or a
        // suspend request.
        recorder.exitResult = c.accepted;
        recorder.suspendResult = static_cast<BOOLEAN>(c.accepted);
        // A refusing call leaves this error behind, and LastError has to report it; the accepted
        // cases expect ERROR_SUCCESS.
        recorder.exitError = recorder.suspendError = c.error;
        PowerActions actions(PowerRecorder::Api());
        EXPECT_EQ(actions.CarryOut(c.index), c.accepted == TRUE);
        EXPECT_EQ(actions.LastError(), c.error);
    }
}

TEST(PowerActions, ExitSystemStillAsksWhenTheTokenCannotBeOpened) {
    // When the token cannot be opened, the lookup and adjust calls are skipped, but the exit is
    // still requested and succeeds.
    PowerRecorder::Reset().failOpenToken = true;
    PowerActions actions(PowerRecorder::Api());
    EXPECT_TRUE(actions.ExitSystem(EWX_LOGOFF, 0));
    EXPECT_EQ(PowerRecorder::Current().calls,
              (Calls{L"OpenProcessToken(40)", L"ExitWindowsEx(0,0)"}));
}

TEST(PowerActions, ExitSystemOffTheNtFamilyMakesNoTokenCalls) {
    // On a non-NT platform, only ExitWindowsEx is called.
    PowerRecorder::Reset().platformId = VER_PLATFORM_WIN32_WINDOWS;
    PowerActions actions(PowerRecorder::Api());
    EXPECT_TRUE(actions.CarryOut(PowerActions::ShutDown));
    EXPECT_EQ(PowerRecorder::Current().calls,
              Calls{L"ExitWindowsEx(24," + std::wstring(kPlanned) + L")"});
}

TEST(PowerActions, SuspendKeepsTheAddressItFound) {
    PowerRecorder& recorder = PowerRecorder::Reset();
    PowerActions actions(PowerRecorder::Api());
    // true arrives as 255 and false as 0 in the recorded SetSuspendState call.
    EXPECT_TRUE(actions.SuspendSystem(true, false, false));
    recorder.suspendResult = FALSE;
    // The second request calls the address found the first time without resolving again, and its
    // refusal comes back as false.
    EXPECT_FALSE(actions.SuspendSystem(false, true, true));
    EXPECT_EQ(recorder.calls, (Calls{L"Resolve(POWRPROF.dll,SetSuspendState)",
                                     L"SetSuspendState(255,0,0)", L"SetSuspendState(0,255,255)"}));
}

TEST(PowerActions, SuspendWithoutTheExportReturnsFalseAndLooksAgainNextTime) {
    PowerRecorder& recorder = PowerRecorder::Reset();
    // Resolving in kernel32 finds no export, so the request fails with ERROR_PROC_NOT_FOUND and
    // nothing is called.
    recorder.suspendModule = L"kernel32.dll";  // has no SetSuspendState
    PowerActions actions(PowerRecorder::Api());
    EXPECT_FALSE(actions.CarryOut(PowerActions::Suspend));
    EXPECT_EQ(actions.LastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    // A failed look-up is not kept: each request resolves again, which is why three Resolve calls
    // appear before the one successful SetSuspendState.
    EXPECT_FALSE(actions.SuspendSystem(true, false, false));
    recorder.suspendModule = nullptr;
    EXPECT_TRUE(actions.SuspendSystem(true, false, false));
    EXPECT_EQ(recorder.calls, (Calls{L"Resolve(POWRPROF.dll,SetSuspendState)",
                                     L"Resolve(POWRPROF.dll,SetSuspendState)",
                                     L"Resolve(POWRPROF.dll,SetSuspendState)",
                                     L"SetSuspendState(255,0,0)"}));
}

// The real look-up: the power library's export is found (and never called here).
TEST(ResolveProcedure, LoadsTheLibraryWhenItIsNotLoadedYet) {
    // Precondition: the library must not already be loaded in the test process, or the test would
    // prove nothing about loading.
    ASSERT_EQ(::GetModuleHandleW(L"POWRPROF.dll"), nullptr);
    FARPROC found = powerdusk::ResolveProcedure(L"POWRPROF.dll", "SetSuspendState");
    HMODULE library = ::GetModuleHandleW(L"POWRPROF.dll");
    ASSERT_NE(library, nullptr);
    // The address has to match the export of the module that ResolveProcedure has now loaded.
    EXPECT_EQ(found, ::GetProcAddress(library, "SetSuspendState"));
    EXPECT_NE(found, nullptr);
}

TEST(ResolveProcedure, AnswersNoneForAMissingModuleOrExport) {
    HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    EXPECT_EQ(powerdusk::ResolveProcedure(L"kernel32.dll", "GetTickCount"),
              ::GetProcAddress(kernel, "GetTickCount"));
    // A missing export and a missing module both give nullptr.
    EXPECT_EQ(powerdusk::ResolveProcedure(L"kernel32.dll", "SetSuspendState"), nullptr);
    EXPECT_EQ(powerdusk::ResolveProcedure(L"no-such-library-here.dll", "SetSuspendState"), nullptr);
}

// A library of that name beside the program (where the ordinary search looks
// first) is never loaded: only the system folder is searched.
TEST(ResolveProcedure, NeverLoadsALibraryFromTheProgramsFolder) {
    const wchar_t kName[] = L"powerdusk-planted.dll";
    std::wstring planted = testsupport::ProgramFolder() + L"\\" + kName;
    // A real library is copied beside the program under a new name, and removeAtEnd deletes it
    // whenever the test leaves, including after a failed ASSERT.
    ASSERT_TRUE(::CopyFileW(testsupport::NavitrelDllPath().c_str(), planted.c_str(), FALSE));
    struct RemoveAtEnd {
        std::wstring path;
        ~RemoveAtEnd() { ::DeleteFileW(path.c_str()); }
    } removeAtEnd{planted};
    // The ordinary search finds the planted file (looked at as data only).
    HMODULE asData = ::LoadLibraryExW(kName, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    // Loading the file as data proves that the ordinary search would find it.
    ASSERT_NE(asData, nullptr);
    ::FreeLibrary(asData);
    // ResolveProcedure finds nothing, and the module is not loaded afterwards either.
    EXPECT_EQ(powerdusk::ResolveProcedure(kName, "DllCanUnloadNow"), nullptr);
    EXPECT_EQ(::GetModuleHandleW(kName), nullptr);
}
