// The rights setup gives a folder outside Program Files. Wine has no real
// icacls (its stub changes nothing), so the prefix's icacls.exe is replaced
// by the command recorder while a case runs: the test reads the exact
// commands setup ran and chooses their exit code.
#include <windows.h>
#include <shlobj.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InstalledCopy.h"
#include "RegistryDump.h"
#include "support/TestSupport.h"

using namespace installertest;

namespace {

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

std::wstring SystemFolder() {
    wchar_t folder[MAX_PATH] = L"";
    ::GetSystemDirectoryW(folder, MAX_PATH);
    return folder;
}

// Wine's own setting of which copy of a program to run: "native" runs the
// file in the system folder rather than Wine's built-in tool.
constexpr wchar_t kWineOverrides[] = L"Software\\Wine\\DllOverrides";
constexpr wchar_t kIcaclsOverride[] = L"icacls.exe";

// While it lives, <system folder>\icacls.exe is the command recorder (Wine is
// told, in its registry settings, to run that file rather than its own
// built-in tool) and the commands it is started with are written to a file
// of the test's.
class RecordedIcacls {
public:
    explicit RecordedIcacls(const wchar_t* exitCode)
        : tool_(SystemFolder() + L"\\icacls.exe"), saved_(tool_ + L".navitrel-test"),
          record_(testsupport::UniqueTempPath(L"icacls-record")) {
        ::DeleteFileW(record_.c_str());
        ready_ = ::MoveFileExW(tool_.c_str(), saved_.c_str(), MOVEFILE_REPLACE_EXISTING) &&
                 ::CopyFileW((testsupport::ProgramFolder() + L"\\command-recorder.exe").c_str(), tool_.c_str(), FALSE);
        ::SetEnvironmentVariableW(L"NAVITREL_RECORDED_COMMANDS", record_.c_str());
        ::SetEnvironmentVariableW(L"NAVITREL_RECORDER_EXIT", exitCode);
        const wchar_t native[] = L"native";
        ready_ = ready_ && ::RegSetKeyValueW(HKEY_CURRENT_USER, kWineOverrides, kIcaclsOverride, REG_SZ, native,
                                             sizeof native) == ERROR_SUCCESS;
    }
    ~RecordedIcacls() {
        ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kWineOverrides, kIcaclsOverride);
        ::SetEnvironmentVariableW(L"NAVITREL_RECORDED_COMMANDS", nullptr);
        ::SetEnvironmentVariableW(L"NAVITREL_RECORDER_EXIT", nullptr);
        if (testsupport::FileExists(saved_)) ::MoveFileExW(saved_.c_str(), tool_.c_str(), MOVEFILE_REPLACE_EXISTING);
        ::DeleteFileW(record_.c_str());
    }
    RecordedIcacls(const RecordedIcacls&) = delete;
    RecordedIcacls& operator=(const RecordedIcacls&) = delete;

    bool Ready() const { return ready_; }
    const std::wstring& Tool() const { return tool_; }
    // The command lines recorded so far, in order.
    std::vector<std::string> Commands() const {
        std::vector<std::string> lines;
        const std::string text = testsupport::ReadFileBytes(record_);
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        return lines;
    }

private:
    std::wstring tool_;
    std::wstring saved_;
    std::wstring record_;
    bool ready_ = false;
};

std::wstring ProgramFilesFolder() {
    wchar_t folder[MAX_PATH] = L"";
    ::SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, folder);
    return folder;
}

std::wstring TempFolder() {
    wchar_t temp[MAX_PATH] = L"";
    ::GetTempPathW(MAX_PATH, temp);
    std::wstring path = temp;
    if (!path.empty() && path.back() == L'\\') path.pop_back();
    return path;
}

}  // namespace

// Outside Program Files setup makes Administrators the owner, then removes the
// inherited rights and grants full control to Administrators and SYSTEM and
// read and run to Users, before it installs anything; when that fails it stops
// and the folder gets no program. In Program Files it runs nothing.
TEST(SetupRights, AFolderOutsideProgramFilesIsLimitedToAdministratorsBeforeAnythingIsInstalled) {
    const std::wstring name = L"\\Navitrel Rights Test " + std::to_wstring(::GetCurrentProcessId());
    const struct Case {
        const char* name;
        std::wstring folder;
        const wchar_t* exitCode;
        bool installs;
        size_t commands;
    } cases[] = {
        {"outside Program Files", TempFolder() + name, L"0", true, 2},
        {"outside Program Files, icacls fails", TempFolder() + name, L"5", false, 1},
        {"in Program Files", ProgramFilesFolder() + name, L"0", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedIcacls icacls(c.exitCode);
        ASSERT_TRUE(icacls.Ready());
        InstalledCopy copy(c.folder);
        EXPECT_EQ(copy.Install(), c.installs);
        const std::string tool = "\"" + Narrow(icacls.Tool()) + "\" \"" + Narrow(c.folder) + "\" ";
        const std::vector<std::string> expected = {
            tool + "/setowner *S-1-5-32-544 /T /C /Q",
            tool + "/inheritance:r /grant:r *S-1-5-32-544:(OI)(CI)F *S-1-5-18:(OI)(CI)F *S-1-5-32-545:(OI)(CI)RX /Q",
        };
        EXPECT_EQ(icacls.Commands(), std::vector<std::string>(expected.begin(), expected.begin() + c.commands));
        EXPECT_EQ(testsupport::FileExists(copy.DllPath()), c.installs);
        EXPECT_EQ(testsupport::FileExists(copy.File(L"uninstall.exe")), c.installs);
    }
}
