// Powerdusk started on hostile config.ini files: it opens (and is closed) or
// tells what is wrong in a message box that names config.ini (dismissed), and it
// never crashes, hangs or writes the file.
//
// The fixed table below runs with the other tests, and so does one round of
// files from the seeded generator (ConfigFuzzFiles.h): 30 files from seed 1,
// or from the seed --gtest_random_seed gives, POWERDUSK_FUZZ_FILES files when
// that variable names a number. The test prints its seed; with --gtest_shuffle
// and --gtest_repeat each round takes the next seed (scripts/powerdusk-fuzz.sh
// runs many rounds). Files kept in a folder named in the environment variable
// POWERDUSK_FUZZ_CASES each become one test of the suite ConfigFuzzFile (a file
// ending in ".dir" stands for a folder named config.ini); without the variable
// that suite is empty.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <functional>
#include <string>
#include <vector>

#include "ConfigFuzzFiles.h"
#include "LauncherFolder.h"
#include "LauncherRuns.h"
#include "PictureFiles.h"

using namespace powerdusk_test;

namespace {

const wchar_t kCasesVariable[] = L"POWERDUSK_FUZZ_CASES";

bool IsFolder(const std::wstring& path) {
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Puts config.ini (or what stands in its place) beside the program.
using PlaceConfig = std::function<void(const LauncherFolder&)>;

PlaceConfig FileWith(const std::string& bytes) {
    return [bytes](const LauncherFolder& folder) { folder.WriteFile(L"config.ini", bytes); };
}

void FolderInPlace(const LauncherFolder& folder) {
    ASSERT_TRUE(::CreateDirectoryW(folder.ConfigPath().c_str(), nullptr));
    folder.WriteFile(L"config.ini\\inside.txt", "[Main]\r\nTitel=inside\r\n");
}

// Starts the program on the config.ini that place puts beside it, with the
// pictures a file may name, and checks how it starts and ends.
void StartOnConfig(const PlaceConfig& place) {
    LauncherFolder folder;
    ASSERT_TRUE(folder.Ready());
    folder.WriteFile(L"pic.bmp", BitmapFileBytes(30, 20, RGB(0, 128, 0)));
    folder.WriteFile(L"pic.ico", IconFileBytes(32, RGB(200, 0, 0)));
    place(folder);
    if (::testing::Test::HasFatalFailure()) return;
    bool folderInPlace = IsFolder(folder.ConfigPath());
    std::string before = folder.ReadConfig();

    StartedLauncher program(folder);
    HWND form = program.WaitForWindow();
    if (!form) {
        DWORD exitCode = 0;
        if (program.WaitForExit(exitCode, 0))
            FAIL() << "the program ended with code " << exitCode << " before its window opened";
        FAIL() << "the program hung: no window came";
    }
    const StartupBox& box = program.Box();
    if (box.shown) {
        EXPECT_NE(box.text.find(folder.ConfigPath()), std::wstring::npos)
            << "the message does not name config.ini: " << testing::PrintToString(box.text);
        EXPECT_NE(box.text.find(L"cannot be used"), std::wstring::npos)
            << testing::PrintToString(box.text);
    }
    EXPECT_TRUE(::IsWindowVisible(form));
    ::PostMessageW(form, WM_CLOSE, 0, 0);
    DWORD exitCode = 1;
    ASSERT_TRUE(program.WaitForExit(exitCode, 10000)) << "the program did not close";
    EXPECT_EQ(exitCode, 0u);
    // Starting and closing writes nothing.
    EXPECT_EQ(IsFolder(folder.ConfigPath()), folderInPlace);
    EXPECT_EQ(folder.ReadConfig(), before);
}

// --- Files kept in a folder ---------------------------------------------------

class ConfigFuzzFile : public testing::Test {
public:
    explicit ConfigFuzzFile(std::wstring path) : path_(std::move(path)) {}
    void TestBody() override {
        if (path_.size() > 4 && path_.compare(path_.size() - 4, 4, L".dir") == 0) {
            StartOnConfig(FolderInPlace);
        } else {
            std::string bytes = ReadWholeFile(path_);
            StartOnConfig(FileWith(bytes));
        }
    }

private:
    std::wstring path_;
};

std::string TestName(const std::wstring& fileName) {
    std::string name;
    for (wchar_t c : fileName) name += (c < 0x80 && (std::iswalnum(c) || c == L'_')) ? char(c) : '_';
    return name;
}

bool RegisterFuzzFiles() {
    const wchar_t* folder = _wgetenv(kCasesVariable);
    if (!folder || !*folder) return false;
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileW((std::wstring(folder) + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    std::sort(names.begin(), names.end());
    for (const std::wstring& name : names) {
        std::wstring path = std::wstring(folder) + L"\\" + name;
        testing::RegisterTest("ConfigFuzzFile", TestName(name).c_str(), nullptr, nullptr,
                              __FILE__, __LINE__,
                              [path]() -> testing::Test* { return new ConfigFuzzFile(path); });
    }
    return true;
}

// Registered before main runs the tests.
const bool kFuzzFilesRegistered = RegisterFuzzFiles();

}  // namespace

TEST(ConfigFuzz, HostileFilesOpenOrRefuseWithAMessage) {
    struct Case {
        const char* name;
        PlaceConfig place;
    };
    const Case cases[] = {
        {"a folder in place of the file", FolderInPlace},
        {"binary", FileWith(std::string("\x00\xff\x13[Main\x00]\r\n\x80\x81=\xfe", 16))},
        // Found by the fuzz: letters 43,690 pixels high kept the program drawing
        // for longer than the close may take.
        {"huge font sizes", FileWith("[Size]\r\ndfont=-32768\r\nbfont=100000\r\n")},
        {"extreme sizes and places",
         FileWith("[Size]\r\nwHeight=-2147483648\r\nwWidth=2147483647\r\n"
                  "dWidth=-2147483648\r\nbHeight=2147483647\r\n[Position]\r\n"
                  "wLeft=2147483647\r\nwTop=-2147483648\r\ndleft=2147483647\r\n"
                  "dtop=-2147483648\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOnConfig(c.place);
    }
}

// One round of generated files; a failure names its case and seed.
TEST(ConfigFuzz, GeneratedFilesOpenOrRefuseWithAMessage) {
    const int given = testing::GTEST_FLAG(random_seed);
    const unsigned seed = given != 0 ? unsigned(testing::UnitTest::GetInstance()->random_seed()) : 1u;
    const wchar_t* filesText = _wgetenv(L"POWERDUSK_FUZZ_FILES");
    const int files = filesText && _wtoi(filesText) > 0 ? _wtoi(filesText) : 30;
    std::printf("%d config.ini files from seed %u (repeat with --gtest_random_seed=%u)\n", files, seed, seed);
    std::fflush(stdout);
    testing::Test::RecordProperty("random_seed", int(seed));
    for (const FuzzCase& c : MakeFuzzCases(seed, files)) {
        SCOPED_TRACE(testing::Message() << c.name << " of seed " << seed);
        StartOnConfig(c.folder ? PlaceConfig(FolderInPlace) : FileWith(c.bytes));
    }
}
