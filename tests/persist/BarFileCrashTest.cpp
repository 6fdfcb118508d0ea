// A bar killed while it saves leaves the old file or the new one, whole.
//
// The child is this test program running the disabled test SaveLoopChild: it
// saves two different bars' rows in turn, without end, until it is killed.
#include <gtest/gtest.h>

#include <windows.h>
#include <random>
#include <string>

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
#include "support/TestPaths.h"

namespace {

const wchar_t kParentSwitch[] = L"--save-loop-parent=";

// Two different bars: version 0 and version 1.
void FillVersion(HWND list, const BarSettings& settings, int version) {
    ShellPidl windows;
    windows.ParsePath(L"C:\\windows");
    if (version == 0) {
        AppendItem(list, settings, NewShortcutItem(windows.Get()));
        InsertSeparator(list, settings, -1);
        return;
    }
    for (int i = 0; i < 3; ++i) InsertSeparator(list, settings, -1);
    for (int i = 0; i < 20; ++i) {
        std::unique_ptr<BarItem> item = NewShortcutItem(windows.Get());
        item->name = L"Version 1 & item " + std::to_wstring(i);
        AppendItem(list, settings, std::move(item));
    }
}

std::wstring SaveLoopEventName(DWORD parent) { return L"NavitrelSaveLoop-" + std::to_wstring(parent); }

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
        SaveItemsFile(lists[round % 2].Get());
        if (round == 1) ::SetEvent(started.Get());
    }
    FreeAllEntries(lists[0].Get());
    FreeAllEntries(lists[1].Get());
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
        FreeAllEntries(list.Get());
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
    for (int kill = 0; kill < 3; ++kill) {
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
        // A bound, not a timing: the child has saved twice when it signals.
        ASSERT_EQ(::WaitForSingleObject(started.Get(), 60000), WAIT_OBJECT_0);
        // A save takes some tens of milliseconds here: the kill lands at a
        // random point of one.
        ::Sleep(std::uniform_int_distribution<DWORD>(0, 60)(random));
        ASSERT_TRUE(::TerminateProcess(child.Get(), 9));
        ASSERT_EQ(::WaitForSingleObject(child.Get(), 60000), WAIT_OBJECT_0);

        const std::wstring tree = SavedTree(appData.ItemsFile());
        EXPECT_TRUE(tree == trees[0] || tree == trees[1]) << "the file is neither old nor new: " << tree.size();
    }
}
