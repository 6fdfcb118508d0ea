// Stored paths parsed with the folder of the last one kept bound give the
// items the desktop's parse gives, for every kind of path a file may hold.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>
#include <string>
#include <vector>

#include "model/SharedPidl.h"
#include "model/SiblingPaths.h"
#include "support/TestSupport.h"

namespace {

// The same item: the same names at every level. (Not the same bytes: a
// list keeps each folder's times as they were when it was parsed, and other
// programs write in the temporary folder meanwhile.)
bool SameList(LPCITEMIDLIST a, LPCITEMIDLIST b) {
    if (!a || !b) return a == b;
    return ::ILIsEqual(a, b) != FALSE;
}

void MakeFile(const std::wstring& path) {
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << "cannot make " << testing::PrintToString(path);
    ::CloseHandle(file);
}

// Under the test's folder; an "a.txt" in both folders.
const wchar_t* const kFiles[] = {L"\\a.txt", L"\\b c.txt", L"\\\u00fcn\u00efc\u00f6de.txt", L"\\Sub folder\\d.ini",
                                 L"\\Sub folder\\a.txt"};

}  // namespace

TEST(SiblingPaths, GivesTheListsOfTheDesktopsParseInAnyOrder) {
    wchar_t temp[MAX_PATH] = {};
    ASSERT_GT(::GetTempPathW(MAX_PATH, temp), 0u);
    const std::wstring root = std::wstring(temp) + L"navitrel-sibling-paths";
    const std::wstring sub = root + L"\\Sub folder";
    ::CreateDirectoryW(root.c_str(), nullptr);
    ::CreateDirectoryW(sub.c_str(), nullptr);
    for (const wchar_t* name : kFiles) MakeFile(root + name);

    // In this order: siblings, a folder change and back, other spellings of
    // the bound folder, and paths the folder alone must not take.
    const std::vector<std::wstring> paths = {
        root + L"\\a.txt",
        root + L"\\b c.txt",
        root + L"\\\u00fcn\u00efc\u00f6de.txt",
        root + L"\\missing.txt",
        sub + L"\\d.ini",
        sub + L"\\a.txt",
        sub,
        root + L"\\a.txt",
        root + L"\\SUB FOLDER\\D.INI",
        root + L"\\Sub folder\\",
        root + L"\\Sub folder\\..\\a.txt",
        root + L"\\.\\a.txt",
        root + L"\\\\a.txt",
        root + L"/a.txt",
        root + L"\\a.txt:stream",
        root + L"\\*.txt",
        L"C:\\windows",
        L"C:\\",
        L"C:",
        L"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}",
        L"Z:\\no-such-folder\\x.txt",
        L"",
    };
    SiblingPaths siblings;
    int parsed = 0;
    for (const std::wstring& path : paths) {
        SCOPED_TRACE(testing::PrintToString(path));
        const SharedPidl expected = SharedPidl::Parse(path.c_str());
        const SharedPidl got = siblings.Parse(path.c_str());
        EXPECT_TRUE(SameList(got.Get(), expected.Get()))
            << (expected.Empty() ? "the desktop's parse gives none" : "another list than the desktop's parse");
        if (!expected.Empty()) ++parsed;
    }
    EXPECT_GE(parsed, 8) << "too few paths parse here to tell anything";

    for (const wchar_t* name : kFiles) ::DeleteFileW((root + name).c_str());
    ::RemoveDirectoryW(sub.c_str());
    ::RemoveDirectoryW(root.c_str());
}
