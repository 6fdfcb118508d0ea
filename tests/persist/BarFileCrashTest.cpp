// A bar killed while it saves leaves the old file or the new one, whole, and
// the next load removes what the killed save left beside it.
//
// The child is this test program running the disabled test SaveLoopChild: it
// saves two different bars' rows in turn, without end, until it is killed,
// and signals the start of every save.
#include <gtest/gtest.h>

#include <windows.h>
#include <algorithm>
#include <cwchar>
#include <random>
#include <string>
#include <vector>

#include "BarFileFixtures.h"
#include "ItemImageFiles.h"
#include "model/ItemList.h"
#include "model/ItemListWindow.h"
#include "model/ShellPidl.h"
#include "model/ShortcutItem.h"
#include "model/BarSettings.h"
#include "persist/ItemsFile.h"
#include "support/AppDataFolder.h"
#include "support/Handles.h"
#include "support/MessagePump.h"
#include "support/TestPaths.h"

namespace {

const wchar_t kParentSwitch[] = L"--save-loop-parent=";

// Two different bars: version 0 and version 1.
void FillVersion(HWND list, const BarSettings& settings, int version) {
    ShellPidl windows;
    windows.ParsePath(L"C:\\windows");
    if (version == 0) {
        ItemList(list, settings).Append(NewShortcutItem(windows.Get()));
        ItemList(list, settings).InsertSeparator(-1);
        return;
    }
    for (int i = 0; i < 3; ++i) ItemList(list, settings).InsertSeparator(-1);
    for (int i = 0; i < 20; ++i) {
        std::unique_ptr<BarItem> item = NewShortcutItem(windows.Get());
        item->name = L"Version 1 & item " + std::to_wstring(i);
        ItemList(list, settings).Append(std::move(item));
    }
}

std::wstring SaveLoopEventName(DWORD parent) { return L"NavitrelSaveLoop-" + std::to_wstring(parent); }

// The names of the files in a folder.
std::vector<std::wstring> FilesIn(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    UniqueFindHandle search(::FindFirstFileW((folder + L"\\*").c_str(), &found));
    if (!search) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    } while (::FindNextFileW(search.Get(), &found));
    return names;
}

// Whether a file that a save of process made for target is in the folder:
// "<target>.<process>-<n>.tmp", the process in hexadecimal.
bool SaveFileOf(DWORD process, const std::wstring& target) {
    wchar_t prefix[32];
    std::swprintf(prefix, 32, L".%lx-", static_cast<unsigned long>(process));
    const std::wstring name = target.substr(target.rfind(L'\\') + 1) + prefix;
    for (const std::wstring& file : FilesIn(target.substr(0, target.rfind(L'\\'))))
        if (::CompareStringOrdinal(file.c_str(), int(std::min(file.size(), name.size())), name.c_str(),
                                   int(name.size()), TRUE) == CSTR_EQUAL)
            return true;
    return false;
}

// The parent's process ID from this program's command line, or 0.
DWORD ParentFromCommandLine() {
    const std::wstring line = ::GetCommandLineW();
    const size_t at = line.find(kParentSwitch);
    if (at == std::wstring::npos) return 0;
    return static_cast<DWORD>(std::wcstoul(line.c_str() + at + wcslen(kParentSwitch), nullptr, 10));
}

}  // namespace

// Run only by BarFileCrash.KilledSaveLeavesOldOrNewFile, in its own process.
TEST(BarFileCrash, DISABLED_SaveLoopChild) {
    const DWORD parent = ParentFromCommandLine();
    ASSERT_NE(parent, 0u);
    UniqueKernelHandle parentProcess(::OpenProcess(SYNCHRONIZE, FALSE, parent));
    UniqueKernelHandle started(::OpenEventW(EVENT_MODIFY_STATE, FALSE, SaveLoopEventName(parent).c_str()));
    ASSERT_TRUE(parentProcess);
    ASSERT_TRUE(started);
    BarSettings settings;
    ItemListWindow lists[2];
    for (int version = 0; version < 2; ++version) FillVersion(lists[version].Get(), settings, version);
    // Until the parent kills it (or is gone itself).
    for (int round = 0; ::WaitForSingleObject(parentProcess.Get(), 0) == WAIT_TIMEOUT; ++round) {
        if (round >= 2) ::SetEvent(started.Get());  // both versions are on disk by now
        SaveItemsFile(lists[round % 2].Get());
    }
    ItemList(lists[0].Get()).FreeAll();
    ItemList(lists[1].Get()).FreeAll();
}

TEST(BarFileCrash, KilledSaveLeavesOldOrNewFile) {
    testsupport::ScopedAppDataFolder appData;
    ASSERT_TRUE(appData.Ready());
    BarSettings settings;
    std::wstring trees[2];
    for (int version = 0; version < 2; ++version) {
        ItemListWindow list;
        FillVersion(list.Get(), settings, version);
        SaveItemsFile(list.Get());
        ItemList(list.Get()).FreeAll();
        trees[version] = SavedTree(appData.ItemsFile());
        ASSERT_FALSE(trees[version].empty());
    }
    ASSERT_NE(trees[0], trees[1]);

    wchar_t program[MAX_PATH] = L"";
    ASSERT_GT(::GetModuleFileNameW(nullptr, program, MAX_PATH), 0u);
    const DWORD self = ::GetCurrentProcessId();
    UniqueKernelHandle started(::CreateEventW(nullptr, FALSE, FALSE, SaveLoopEventName(self).c_str()));
    ASSERT_TRUE(started);
    std::mt19937 random(7);
    // The kill lands after a save has started; it is seen to have landed in
    // the save's middle when the save's own temporary file is left behind.
    // Where a kill lands is up to the scheduler: up to 60 kills for three in
    // the middle, and at least one must have landed there.
    int inTheMiddle = 0;
    for (int kill = 0; kill < 60 && inTheMiddle < 3; ++kill) {
        SCOPED_TRACE(testing::Message() << "kill " << kill);
        std::wstring commandLine = L"\"" + std::wstring(program) +
                                   L"\" --gtest_also_run_disabled_tests --gtest_filter=BarFileCrash.DISABLED_SaveLoopChild " +
                                   kParentSwitch + std::to_wstring(self);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        ASSERT_TRUE(::CreateProcessW(program, &commandLine[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                                     nullptr, &startup, &process));
        UniqueKernelHandle child(process.hProcess);
        UniqueKernelHandle childThread(process.hThread);
        // A bound, not a timing: the child signals as it starts a save.
        ASSERT_EQ(::WaitForSingleObject(started.Get(), 60000), WAIT_OBJECT_0);
        // A save takes some milliseconds here: the kill lands at a random
        // point of the one just started.
        ::Sleep(std::uniform_int_distribution<DWORD>(0, 12)(random));
        ASSERT_TRUE(::TerminateProcess(child.Get(), 9));
        ASSERT_EQ(::WaitForSingleObject(child.Get(), 60000), WAIT_OBJECT_0);
        if (SaveFileOf(process.dwProcessId, appData.ItemsFile())) ++inTheMiddle;

        const std::wstring tree = SavedTree(appData.ItemsFile());
        EXPECT_TRUE(tree == trees[0] || tree == trees[1]) << "the file is neither old nor new: " << tree.size();

        // The next load (the bar opening again) leaves only the items file.
        ItemListWindow list;
        LoadItemsFile(list.Get(), settings);
        const std::vector<std::wstring> only{L"Navitrel - Items.xml"};
        EXPECT_TRUE(testsupport::PumpUntil([&] { return FilesIn(appData.NavitrelFolder()) == only; }, 5000))
            << "stray files: " << testing::PrintToString(FilesIn(appData.NavitrelFolder()));
        ItemList(list.Get()).FreeAll();
        ::ResetEvent(started.Get());
    }
    EXPECT_GE(inTheMiddle, 1) << "no kill landed while a save's temporary file was there";
}
