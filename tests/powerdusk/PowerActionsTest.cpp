#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PowerActions.h"
#include "PowerRecorder.h"
#include "ResolveProcedure.h"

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
    const Case cases[] = {
        {0, WithPrivilegeStep(L"ExitWindowsEx(12,0)"), true},  // power off, forced
        {1, WithPrivilegeStep(L"ExitWindowsEx(6,0)"), true},   // reboot, forced
        {2, WithPrivilegeStep(L"ExitWindowsEx(0,0)"), true},   // log off
        {3, {L"Resolve(POWRPROF.dll,SetSuspendState)", L"SetSuspendState(255,0,0)"}, true},
        {-1, {}, false},
        {4, {}, false},
        {7, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        PowerRecorder::Reset();
        PowerActions actions(PowerRecorder::Api());
        EXPECT_EQ(actions.CarryOut(c.index), c.result);
        EXPECT_EQ(PowerRecorder::Current().calls, c.calls);
    }
}

TEST(PowerActions, ExitSystemReturnsWhetherTheRequestWasAccepted) {
    for (BOOL accepted : {TRUE, FALSE}) {
        PowerRecorder::Reset().exitResult = accepted;
        PowerActions actions(PowerRecorder::Api());
        EXPECT_EQ(actions.ExitSystem(EWX_REBOOT | EWX_FORCE), accepted == TRUE);
    }
}

TEST(PowerActions, ExitSystemStillAsksWhenTheTokenCannotBeOpened) {
    PowerRecorder::Reset().failOpenToken = true;
    PowerActions actions(PowerRecorder::Api());
    EXPECT_TRUE(actions.ExitSystem(EWX_LOGOFF));
    EXPECT_EQ(PowerRecorder::Current().calls,
              (Calls{L"OpenProcessToken(40)", L"ExitWindowsEx(0,0)"}));
}

TEST(PowerActions, ExitSystemOffTheNtFamilyMakesNoTokenCalls) {
    PowerRecorder::Reset().platformId = VER_PLATFORM_WIN32_WINDOWS;
    PowerActions actions(PowerRecorder::Api());
    EXPECT_TRUE(actions.ExitSystem(EWX_POWEROFF | EWX_FORCE));
    EXPECT_EQ(PowerRecorder::Current().calls, Calls{L"ExitWindowsEx(12,0)"});
}

TEST(PowerActions, SuspendKeepsTheAddressItFound) {
    PowerRecorder& recorder = PowerRecorder::Reset();
    PowerActions actions(PowerRecorder::Api());
    EXPECT_TRUE(actions.SuspendSystem(true, false, false));
    recorder.suspendResult = FALSE;
    EXPECT_FALSE(actions.SuspendSystem(false, true, true));
    EXPECT_EQ(recorder.calls, (Calls{L"Resolve(POWRPROF.dll,SetSuspendState)",
                                     L"SetSuspendState(255,0,0)", L"SetSuspendState(0,255,255)"}));
}

TEST(PowerActions, SuspendWithoutTheExportReturnsFalseAndLooksAgainNextTime) {
    PowerRecorder& recorder = PowerRecorder::Reset();
    recorder.suspendModule = L"kernel32.dll";  // has no SetSuspendState
    PowerActions actions(PowerRecorder::Api());
    EXPECT_FALSE(actions.CarryOut(PowerActions::Suspend));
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
    ASSERT_EQ(::GetModuleHandleW(L"POWRPROF.dll"), nullptr);
    FARPROC found = powerdusk::ResolveProcedure(L"POWRPROF.dll", "SetSuspendState");
    HMODULE library = ::GetModuleHandleW(L"POWRPROF.dll");
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(found, ::GetProcAddress(library, "SetSuspendState"));
    EXPECT_NE(found, nullptr);
}

TEST(ResolveProcedure, AnswersNoneForAMissingModuleOrExport) {
    HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    EXPECT_EQ(powerdusk::ResolveProcedure(L"kernel32.dll", "GetTickCount"),
              ::GetProcAddress(kernel, "GetTickCount"));
    EXPECT_EQ(powerdusk::ResolveProcedure(L"kernel32.dll", "SetSuspendState"), nullptr);
    EXPECT_EQ(powerdusk::ResolveProcedure(L"no-such-library-here.dll", "SetSuspendState"), nullptr);
}
