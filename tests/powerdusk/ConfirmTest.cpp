#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "LauncherRuns.h"
#include "PowerRecorder.h"
#include "support/AppDataFolder.h"
#include "support/ModalBoxWatcher.h"

using namespace powerdusk_test;
using Calls = std::vector<std::wstring>;

namespace {

const Calls kPrivilegeStep{
    L"OpenProcessToken(40)",
    L"LookupPrivilegeValue(local,SeShutdownPrivilege)",
    L"AdjustTokenPrivileges(disableAll=0,count=1,shutdown=1,attributes=2,buffer=16,previous=1,"
    L"length=1)",
};

// Shut down and restart: programs that hang are forced (16), the reason is planned.
const wchar_t kShutDownCall[] = L"ExitWindowsEx(24,2147483648)";
const wchar_t kRestartCall[] = L"ExitWindowsEx(18,2147483648)";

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

// The system's text for an error, as the message should quote it.
std::wstring SystemText(DWORD error) {
    wchar_t text[512] = L"";
    DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                    nullptr, error, 0, text, 512, nullptr);
    std::wstring result(text, length);
    while (!result.empty() && (result.back() == L'\n' || result.back() == L'\r'))
        result.pop_back();
    return result;
}

// A message box the form showed while it was confirming.
struct SeenBox {
    std::wstring caption;
    std::wstring text;
    HWND owner = nullptr;
    bool formVisible = false;
};

struct ConfirmCase {
    const char* name;
    const char* config;  // nullptr: no config.ini
    int pick;            // entry chosen before confirming; -2 keeps the selection
    const wchar_t* stored;
    Calls calls;
    std::function<void(PowerRecorder&)> prepare = nullptr;
    // Texts of the message boxes that must come, each given by the parts it holds.
    std::vector<std::vector<std::wstring>> boxes = {};
    std::function<void(const LauncherFolder&)> prepareFolder = nullptr;
    // Whether the case can be run here, asked after prepareFolder.
    std::function<bool()> applies = nullptr;
    // Lets go of what prepareFolder holds, before the folder is removed.
    std::function<void()> release = nullptr;
};

void ExpectBoxes(const std::vector<SeenBox>& seen, const ConfirmCase& c, HWND form,
                 const std::wstring& title) {
    ASSERT_EQ(seen.size(), c.boxes.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "box " << i);
        // The application's title, as every message of the program has.
        EXPECT_EQ(seen[i].caption, title);
        // Shown over the window, which closes only afterwards.
        EXPECT_EQ(seen[i].owner, form);
        EXPECT_TRUE(seen[i].formVisible);
        for (const std::wstring& part : c.boxes[i])
            EXPECT_NE(seen[i].text.find(part), std::wstring::npos)
                << testing::PrintToString(part) << " not in " << testing::PrintToString(seen[i].text);
    }
}

void RunConfirmCase(const ConfirmCase& c) {
    SCOPED_TRACE(c.name);
    LauncherFolder folder;
    ASSERT_TRUE(folder.Ready());
    if (c.config) folder.WriteConfig(c.config);
    if (c.prepareFolder) c.prepareFolder(folder);
    if (::testing::Test::HasFatalFailure()) return;
    if (c.applies && !c.applies()) {
        std::cout << "[ NOTE     ] " << c.name << ": not possible on this system, left out\n";
        return;
    }
    PowerRecorder& recorder = PowerRecorder::Reset();
    if (c.prepare) c.prepare(recorder);
    LauncherInProcess launcher(folder, PowerRecorder::Api());
    HWND form = launcher.Start();
    ASSERT_NE(form, nullptr);
    HWND list = launcher.Form().ComboBox1();
    if (c.pick != -2) ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(c.pick), 0);
    wchar_t title[260] = L"";
    ::GetWindowTextW(form, title, 260);
    std::vector<SeenBox> seen;
    {
        testsupport::ModalBoxWatcher boxes([&seen, form](const testsupport::ModalBox& box) {
            seen.push_back(SeenBox{box.caption, box.text, ::GetWindow(box.hwnd, GW_OWNER),
                                   ::IsWindowVisible(form) != FALSE});
            return testsupport::ModalBoxWatcher::ClickButton(box.hwnd, IDOK);
        });
        ::SendMessageW(launcher.Form().BitBtn1(), BM_CLICK, 0, 0);
        boxes.Stop();
    }
    launcher.Pump();
    ExpectBoxes(seen, c, form, title);
    EXPECT_EQ(StoredOption(folder), c.stored);
    EXPECT_EQ(recorder.calls, c.calls);
    // The program ends whatever the request's answer.
    EXPECT_FALSE(launcher.WindowOpen());
    EXPECT_TRUE(launcher.Ended());
    if (c.release) c.release();
}

}  // namespace

TEST(Confirm, StoresTheChoiceThenCarriesItOut) {
    const ConfirmCase cases[] = {
        {"shut down, no config.ini yet", nullptr, -2, L"0", Exit(kShutDownCall)},
        {"restart", "[Save]\nLastOption=1\n", -2, L"1", Exit(kRestartCall)},
        {"log off chosen in the list", "[Save]\nLastOption=0\n", 2, L"2",
         Exit(L"ExitWindowsEx(0,0)")},
        {"suspend", "[Save]\nLastOption=3\n", -2, L"3",
         {L"Resolve(POWRPROF.dll,SetSuspendState)", L"SetSuspendState(255,0,0)"}},
        {"nothing selected", "[Save]\nLastOption=7\n", -2, L"-1", {}},
    };
    for (const ConfirmCase& c : cases) RunConfirmCase(c);
}

// A request the system refuses, or a power function that is not there, is told
// with the system's reason before the window closes; the program then ends.
TEST(Confirm, ARefusedRequestIsToldBeforeTheWindowCloses) {
    const ConfirmCase cases[] = {
        {"shut down refused", "[Main]\nTitel=Good night\n[Save]\nLastOption=0\n", -2, L"0", Exit(kShutDownCall),
         [](PowerRecorder& r) { r.exitResult = FALSE; },
         {{L"The computer was not shut down.", SystemText(ERROR_PRIVILEGE_NOT_HELD),
           L"(error 1314)"}}},
        {"restart refused", "[Save]\nLastOption=1\n", -2, L"1", Exit(kRestartCall),
         [](PowerRecorder& r) { r.exitResult = FALSE; },
         {{L"The computer was not restarted.", SystemText(ERROR_PRIVILEGE_NOT_HELD)}}},
        {"log off refused", "[Save]\nLastOption=2\n", -2, L"2", Exit(L"ExitWindowsEx(0,0)"),
         [](PowerRecorder& r) {
             r.exitResult = FALSE;
             r.exitError = ERROR_ACCESS_DENIED;
         },
         {{L"You were not logged off.", SystemText(ERROR_ACCESS_DENIED), L"(error 5)"}}},
        {"suspend refused", "[Save]\nLastOption=3\n", -2, L"3",
         {L"Resolve(POWRPROF.dll,SetSuspendState)", L"SetSuspendState(255,0,0)"},
         [](PowerRecorder& r) { r.suspendResult = FALSE; },
         {{L"The computer was not put to sleep.", SystemText(ERROR_ACCESS_DENIED)}}},
        {"suspend without the power function", "[Save]\nLastOption=3\n", -2, L"3",
         {L"Resolve(POWRPROF.dll,SetSuspendState)"},
         [](PowerRecorder& r) { r.suspendModule = L"kernel32.dll"; },
         {{L"The computer was not put to sleep.", SystemText(ERROR_PROC_NOT_FOUND),
           L"(error 127)"}}},
    };
    for (const ConfirmCase& c : cases) RunConfirmCase(c);
}

namespace {

const char kUnwritableConfig[] = "[Main]\r\nMode=1\r\n[Save]\r\nLastOption=1\r\n";

// A config.ini beside the program made unwritable in one way.
struct UnwritableCase {
    const char* name;
    const char* config;  // nullptr: none written
    // Makes config.ini unwritable; returns false when this system lets the
    // test's process write it all the same.
    std::function<bool(const LauncherFolder&)> lock;
    std::function<void(const LauncherFolder&)> unlock = nullptr;
};

bool Writable(const std::wstring& path) {
    HANDLE write = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    if (write == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(write);
    return true;
}

// Gives the folder (and the files in it) the rights sddl describes.
bool SetFolderRights(const LauncherFolder& f, const wchar_t* sddl) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr))
        return false;
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    ::GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted);
    std::wstring folder = f.Folder();
    DWORD result = ::SetNamedSecurityInfoW(&folder[0], SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                           nullptr, dacl, nullptr);
    ::LocalFree(descriptor);
    return result == ERROR_SUCCESS;
}

// Carries out the choice of "log off" with config.ini made unwritable as c
// says: the choice goes to the user's own file, without a box, the action is
// still carried out, the file beside the program stays as it was, and the
// next start selects the remembered entry. locked tells whether c.lock made
// the file unwritable; when it did not, nothing else was done.
void ExpectTheChoiceRememberedForTheUser(const UnwritableCase& c, bool& locked) {
    testsupport::ScopedAppDataFolder appData;
    ASSERT_TRUE(appData.Ready());
    const std::wstring perUser = appData.Path() + L"\\Powerdusk\\config.ini";
    LauncherFolder folder;
    ASSERT_TRUE(folder.Ready());
    if (c.config) folder.WriteConfig(c.config);
    locked = c.lock(folder);
    if (!locked) {
        if (c.unlock) c.unlock(folder);
        return;
    }
    const std::string before = folder.ReadConfig();
    PowerRecorder& recorder = PowerRecorder::Reset();
    std::vector<std::wstring> boxes;
    {
        LauncherInProcess launcher(folder, PowerRecorder::Api());
        ASSERT_NE(launcher.Start(), nullptr);
        ::SendMessageW(launcher.Form().ComboBox1(), CB_SETCURSEL, 2, 0);
        testsupport::ModalBoxWatcher watcher([&boxes](const testsupport::ModalBox& box) {
            boxes.push_back(box.text);
            return testsupport::ModalBoxWatcher::ClickButton(box.hwnd, IDOK);
        });
        ::SendMessageW(launcher.Form().BitBtn1(), BM_CLICK, 0, 0);
        watcher.Stop();
        launcher.Pump();
        EXPECT_TRUE(launcher.Ended());
    }
    EXPECT_TRUE(boxes.empty()) << testing::PrintToString(boxes);
    EXPECT_EQ(recorder.calls, Exit(L"ExitWindowsEx(0,0)"));
    EXPECT_EQ(folder.ReadConfig(), before);
    wchar_t stored[16] = L"";
    ::GetPrivateProfileStringW(L"Save", L"LastOption", L"(none)", stored, 16, perUser.c_str());
    EXPECT_STREQ(stored, L"2");
    {
        LauncherInProcess again(folder, PowerRecorder::Api());
        ASSERT_NE(again.Start(), nullptr);
        EXPECT_FALSE(again.Box().shown) << testing::PrintToString(again.Box().text);
        EXPECT_EQ(::SendMessageW(again.Form().ComboBox1(), CB_GETCURSEL, 0, 0), 2);
    }
    if (c.unlock) c.unlock(folder);
    // Once config.ini can be written again it holds the choice, and the
    // user's own value, which would hide it, goes.
    if (c.config && c.unlock) {
        ::SetFileAttributesW(folder.ConfigPath().c_str(), FILE_ATTRIBUTE_NORMAL);
        LauncherInProcess third(folder, PowerRecorder::Api());
        ASSERT_NE(third.Start(), nullptr);
        ::SendMessageW(third.Form().ComboBox1(), CB_SETCURSEL, 0, 0);
        ::SendMessageW(third.Form().BitBtn1(), BM_CLICK, 0, 0);
        third.Pump();
        EXPECT_EQ(StoredOption(folder), L"0");
        ::GetPrivateProfileStringW(L"Save", L"LastOption", L"(none)", stored, 16, perUser.c_str());
        EXPECT_STREQ(stored, L"(none)");
    }
}

}  // namespace

// A config.ini beside the program that cannot be written, as in Program Files
// for a standard user: the choice is remembered in the user's own file.
TEST(Confirm, ALastOptionThatCannotBeWrittenBesideTheProgramIsRememberedForTheUser) {
    // Held open by another program that lets others read it but not write it.
    HANDLE held = INVALID_HANDLE_VALUE;
    const UnwritableCase cases[] = {
        {"config.ini held by another program", kUnwritableConfig,
         [&held](const LauncherFolder& f) {
             held = ::CreateFileW(f.ConfigPath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                  nullptr);
             return held != INVALID_HANDLE_VALUE;
         },
         [&held](const LauncherFolder&) { ::CloseHandle(held); }},
        {"a folder in place of config.ini", nullptr,
         [](const LauncherFolder& f) { return ::CreateDirectoryW(f.ConfigPath().c_str(), nullptr) != FALSE; }},
        // Wine keeps the rights of a folder but does not apply them.
        {"config.ini in a folder the user cannot write", kUnwritableConfig,
         [](const LauncherFolder& f) {
             SetFolderRights(f, L"D:P(D;OICI;FW;;;WD)(A;OICI;FA;;;WD)");
             return !Writable(f.ConfigPath());
         },
         [](const LauncherFolder& f) { SetFolderRights(f, L"D:P(A;OICI;FA;;;WD)"); }},
    };
    for (const UnwritableCase& c : cases) {
        SCOPED_TRACE(c.name);
        bool locked = false;
        ExpectTheChoiceRememberedForTheUser(c, locked);
        if (!locked) std::cout << "[ NOTE     ] " << c.name << ": this system lets the test write it, left out\n";
    }
}

// The same with a config.ini marked read-only. Wine run by root writes a
// read-only file all the same: there the test has nothing to check.
TEST(Confirm, AReadOnlyConfigIniLeavesTheChoiceToTheUsersFile) {
    const UnwritableCase readOnly{"read-only config.ini", kUnwritableConfig, [](const LauncherFolder& f) {
                                      ::SetFileAttributesW(f.ConfigPath().c_str(), FILE_ATTRIBUTE_READONLY);
                                      return !Writable(f.ConfigPath());
                                  }};
    bool locked = false;
    ExpectTheChoiceRememberedForTheUser(readOnly, locked);
    if (!locked) GTEST_SKIP() << "this system lets the test write a read-only config.ini";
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
