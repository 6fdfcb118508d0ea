#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LauncherRuns.h"
#include "PowerRecorder.h"

using namespace powerdusk_test;
using Calls = std::vector<std::wstring>;

namespace {

const Calls kPrivilegeStep{
    L"OpenProcessToken(40)",
    L"LookupPrivilegeValue(local,SeShutdownPrivilege)",
    L"AdjustTokenPrivileges(disableAll=0,count=1,shutdown=1,attributes=2,buffer=16,previous=1,"
    L"length=1)",
};

Calls Exit(const wchar_t* call) {
    Calls calls = kPrivilegeStep;
    calls.push_back(call);
    return calls;
}

std::wstring StoredOption(const LauncherFolder& folder) {
    wchar_t text[64] = L"";
    ::GetPrivateProfileStringW(L"save", L"LastOption", L"(none)", text, 64,
                               folder.ConfigPath().c_str());
    return text;
}

struct ConfirmCase {
    const char* name;
    const char* config;  // nullptr: no config.ini
    int pick;            // entry chosen before confirming; -2 keeps the selection
    const wchar_t* stored;
    Calls calls;
    std::function<void(PowerRecorder&)> prepare = nullptr;
};

void RunConfirmCase(const ConfirmCase& c) {
    SCOPED_TRACE(c.name);
    LauncherFolder folder;
    ASSERT_TRUE(folder.Ready());
    if (c.config) folder.WriteConfig(c.config);
    PowerRecorder& recorder = PowerRecorder::Reset();
    if (c.prepare) c.prepare(recorder);
    LauncherInProcess launcher(folder, PowerRecorder::Api());
    ASSERT_NE(launcher.Start(), nullptr);
    HWND list = launcher.Form().ComboBox1();
    if (c.pick != -2) ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(c.pick), 0);
    ::SendMessageW(launcher.Form().BitBtn1(), BM_CLICK, 0, 0);
    launcher.Pump();
    EXPECT_EQ(StoredOption(folder), c.stored);
    EXPECT_EQ(recorder.calls, c.calls);
    // The program ends whatever the request's answer.
    EXPECT_FALSE(launcher.WindowOpen());
    EXPECT_TRUE(launcher.Ended());
}

}  // namespace

TEST(Confirm, StoresTheChoiceThenCarriesItOut) {
    const ConfirmCase cases[] = {
        {"shut down, no config.ini yet", nullptr, -2, L"0", Exit(L"ExitWindowsEx(12,0)")},
        {"restart", "[Save]\nLastOption=1\n", -2, L"1", Exit(L"ExitWindowsEx(6,0)")},
        {"log off chosen in the list", "[Save]\nLastOption=0\n", 2, L"2",
         Exit(L"ExitWindowsEx(0,0)")},
        {"suspend", "[Save]\nLastOption=3\n", -2, L"3",
         {L"Resolve(POWRPROF.dll,SetSuspendState)", L"SetSuspendState(255,0,0)"}},
        {"refused request", "[Save]\nLastOption=1\n", -2, L"1", Exit(L"ExitWindowsEx(6,0)"),
         [](PowerRecorder& r) { r.exitResult = FALSE; }},
        {"nothing selected", "[Save]\nLastOption=7\n", -2, L"-1", {}},
    };
    for (const ConfirmCase& c : cases) RunConfirmCase(c);
}

// A power library without "SetSuspendState": the request fails quietly and the
// program ends as always.
TEST(Confirm, SuspendWithoutThePowerFunctionStillEnds) {
    RunConfirmCase({"suspend without the export", "[Save]\nLastOption=3\n", -2, L"3",
                    {L"Resolve(POWRPROF.dll,SetSuspendState)"},
                    [](PowerRecorder& r) { r.suspendModule = L"kernel32.dll"; }});
}

// Only the last option changes; the rest of the file stays as written.
TEST(Confirm, WritesOnlyTheLastOption) {
    LauncherFolder folder;
    ASSERT_TRUE(folder.Ready());
    folder.WriteConfig("[Main]\r\nTitel=Good night\r\n[Save]\r\nLastOption=7\r\n");
    PowerRecorder::Reset();
    LauncherInProcess launcher(folder, PowerRecorder::Api());
    ASSERT_NE(launcher.Start(), nullptr);
    ::SendMessageW(launcher.Form().BitBtn1(), BM_CLICK, 0, 0);
    launcher.Pump();
    EXPECT_EQ(folder.ReadConfig(), "[Main]\r\nTitel=Good night\r\n[Save]\r\nLastOption=-1\r\n");
}
