// The items file: rows saved and read back through golden files, and what a
// reload from the file leaves on the bar.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>
#include <cwchar>
#include <string>

#include "BarFileFixtures.h"
#include "ItemImageFiles.h"
#include "model/ItemList.h"
#include "model/ItemListWindow.h"
#include "model/ShellPidl.h"
#include "model/BarSettings.h"
#include "persist/ItemsFile.h"
#include "support/AppDataFolder.h"
#include "support/TestPaths.h"

namespace {

std::wstring Lower(std::wstring text) {
    if (!text.empty()) ::CharLowerBuffW(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

std::wstring RowText(HWND list, int row) {
    wchar_t text[MAX_PATH] = L"";
    if (::SendMessageW(list, LB_GETTEXTLEN, row, 0) < MAX_PATH) ::SendMessageW(list, LB_GETTEXT, row, LPARAM(text));
    return text;
}

int RowCount(HWND list) { return int(::SendMessageW(list, LB_GETCOUNT, 0, 0)); }

struct ExpectedRow {
    const wchar_t* name = nullptr;       // null: a separator
    const wchar_t* path = nullptr;       // parsing name of the target
    const wchar_t* imagePath = nullptr;  // "%DATA%" stands for the test data folder
    bool bitmap = false;
    bool unresolved = false;             // kept with its stored path, no target
};

// tests/data/items-load.xml as the bar shows it.
const ExpectedRow kGoldenRows[] = {
    {L"Windows & <Co>", L"C:\\windows", L"%DATA%\\items-picture.ico", true},
    {nullptr},
    {L"Lower-case separator with a path", L"C:\\windows\\system32", L"/0", false},
    {L"No type", L"C:\\windows\\system32\\drivers", L"", false},
    {nullptr},
    {L"Bin", L"::{645FF040-5081-101B-9F08-00AA002F954E}", L"/0", false},
    {L"Deleted folder", L"C:\\windows\\navitrel-deleted-folder", L"/0", false, true},
    {L"drivers", L"C:\\windows\\system32\\drivers", L"C:\\windows\\navitrel-missing-picture.png", false},
    {L"Computer", L"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", L"/0", false},
};

std::wstring ExpandData(const wchar_t* text) {
    std::wstring result = text;
    const size_t at = result.find(L"%DATA%");
    if (at != std::wstring::npos) result.replace(at, 6, testsupport::TestDataFolder());
    return result;
}

class ItemsFile : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(appData_.Ready());
        ASSERT_TRUE(gdiplus_.Started());
        ASSERT_TRUE(window_.Get());
    }
    void TearDown() override { ItemList(List()).FreeAll(); }

    HWND List() const { return window_.Get(); }

    void ExpectGoldenRows() {
        ASSERT_EQ(RowCount(List()), int(std::size(kGoldenRows)));
        for (int row = 0; row < RowCount(List()); ++row) {
            SCOPED_TRACE(testing::Message() << "row " << row);
            const ExpectedRow& expected = kGoldenRows[row];
            const LRESULT height = ::SendMessageW(List(), LB_GETITEMHEIGHT, row, 0);
            if (!expected.name) {
                EXPECT_TRUE(ItemList(List()).IsSeparator(row));
                EXPECT_EQ(UINT(height), settings_.SeparatorRowHeight());
                continue;
            }
            const BarItem* item = ItemList(List()).At(row);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->name, expected.name);
            if (expected.unresolved) {
                EXPECT_TRUE(item->target.Empty());
                EXPECT_EQ(item->unresolvedPath, expected.path) << "saved back as it was read";
                EXPECT_TRUE(item->icon) << "the unavailable icon";
                EXPECT_EQ(UINT(height), settings_.ShortcutRowHeight());
                continue;
            }
            EXPECT_EQ(Lower(item->target.ParsingName()), Lower(expected.path));
            EXPECT_EQ(item->imagePath, ExpandData(expected.imagePath));
            EXPECT_EQ(bool(item->imageBitmap), expected.bitmap);
            EXPECT_TRUE(item->icon) << "the shell icon is made again";
            // The row keeps the shell's name of the target; the record holds the file's name.
            EXPECT_EQ(RowText(List(), row), item->target.EditingName());
            EXPECT_EQ(UINT(height), settings_.ShortcutRowHeight());
        }
    }

    testsupport::ScopedAppDataFolder appData_;
    GdiplusSession gdiplus_;
    ItemListWindow window_;
    BarSettings settings_;
};

}  // namespace

TEST_F(ItemsFile, LoadsGoldenRows) {
    ASSERT_TRUE(InstallBarFile(appData_, appData_.ItemsFile(), GoldenBytes(L"items-load.xml")));
    LoadItemsFile(List(), settings_);
    ExpectGoldenRows();

    // Virtual folders come back as the same shell items.
    ShellPidl bin;
    ASSERT_TRUE(bin.ParsePath(L"::{645FF040-5081-101B-9F08-00AA002F954E}"));
    EXPECT_TRUE(::ILIsEqual(ItemList(List()).At(5)->target.Get(), bin.Get()));
    LPITEMIDLIST computer = nullptr;
    ASSERT_EQ(::SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer), S_OK);
    ShellPidl computerHolder(computer);
    EXPECT_TRUE(::ILIsEqual(ItemList(List()).At(8)->target.Get(), computer));
}

TEST_F(ItemsFile, SavesGoldenRowsAndReadsThemBack) {
    ASSERT_TRUE(InstallBarFile(appData_, appData_.ItemsFile(), GoldenBytes(L"items-load.xml")));
    LoadItemsFile(List(), settings_);
    SaveItemsFile(List());
    // Items without a path are gone, one whose target is missing stays as read,
    // separators keep their places, "/0" writes no
    // Bitmap and an empty image path an empty one.
    EXPECT_EQ(SavedTree(appData_.ItemsFile()), GoldenTree(L"items-saved.xml"));

    ItemList(List()).FreeAll();
    LoadItemsFile(List(), settings_);
    ExpectGoldenRows();
}

TEST_F(ItemsFile, EmptyBarWritesEmptyItems) {
    SaveItemsFile(List());  // the Navitrel folder is made on the way
    EXPECT_EQ(SavedTree(appData_.ItemsFile()), L"Navitrel{Items{}}");
    LoadItemsFile(List(), settings_);
    EXPECT_EQ(RowCount(List()), 0);
}

TEST_F(ItemsFile, NothingIsReadWithoutTheFolderOrAFile) {
    LoadItemsFile(List(), settings_);  // no Navitrel folder
    EXPECT_EQ(RowCount(List()), 0);
    ASSERT_TRUE(::CreateDirectoryW(appData_.NavitrelFolder().c_str(), nullptr));
    LoadItemsFile(List(), settings_);  // no file
    EXPECT_EQ(RowCount(List()), 0);
    const std::string notRows[] = {"", "not XML at all", "<Other><Items><Item><Type>Separator</Type></Item></Items></Other>",
                                   "<Navitrel><Item><Type>Separator</Type></Item></Navitrel>"};
    for (const std::string& bytes : notRows) {
        ASSERT_TRUE(testsupport::WriteFileBytes(appData_.ItemsFile(), bytes));
        LoadItemsFile(List(), settings_);
        EXPECT_EQ(RowCount(List()), 0) << bytes;
    }
}

// Reading the file into an emptied list gives exactly the file's rows, and a
// missing file none. The bar's "Load Last Saved Config." command itself is
// run through the bar's menu in ContextMenu.SaveAndReloadBringBackTheSavedRows
// and ContextMenu.ReloadWithoutItemsFileLeavesTheBarEmpty.
TEST_F(ItemsFile, AnEmptiedListReadsExactlyTheFileRows) {
    ItemList(List(), settings_).Append(MakeTestItem(L"First"));
    ItemList(List(), settings_).InsertSeparator(-1);
    ItemList(List(), settings_).Append(MakeTestItem(L"Second"));
    SaveItemsFile(List());
    ItemList(List(), settings_).Append(MakeTestItem(L"Not saved"));
    ItemList(List(), settings_).InsertSeparator(0);

    ItemList(List()).FreeAll();
    LoadItemsFile(List(), settings_);
    ASSERT_EQ(RowCount(List()), 3);
    EXPECT_EQ(ItemList(List()).At(0)->name, L"First");
    EXPECT_TRUE(ItemList(List()).IsSeparator(1));
    EXPECT_EQ(ItemList(List()).At(2)->name, L"Second");
    EXPECT_EQ(ItemList(List()).At(2)->imagePath, L"C:\\pictures\\test.png");

    ASSERT_TRUE(::DeleteFileW(appData_.ItemsFile().c_str()));
    ItemList(List()).FreeAll();
    LoadItemsFile(List(), settings_);
    EXPECT_EQ(RowCount(List()), 0) << "the first-start items are not added here";
}

// Loading removes what an interrupted save of the items file left beside it,
// and only that: names the save makes, of processes that no longer run.
TEST_F(ItemsFile, LoadRemovesOnlyTheLeftoversOfInterruptedSaves) {
    ASSERT_TRUE(InstallBarFile(appData_, appData_.ItemsFile(), "<Navitrel><Items/></Navitrel>"));
    const std::wstring items = appData_.ItemsFile();
    wchar_t ownProcess[16];
    std::swprintf(ownProcess, 16, L"%lx", ::GetCurrentProcessId());
    struct Case {
        std::wstring path;
        bool removed;
    };
    const Case cases[] = {
        {items + L".fffffff0-1.tmp", true},                      // a save killed half-way
        {items + L".FFFFFFF4-2a.TMP", true},                     // letter case of the system
        {items + L"." + ownProcess + L"-1.tmp", false},          // a save of this process may be running
        {items + L".backup.tmp", false},                         // not a name the save makes
        {items + L".fffffff0-.tmp", false},
        {items + L".fffffff0-1.tmp.txt", false},
        {appData_.SettingsFile() + L".fffffff0-3.tmp", false},   // another file's save
        {appData_.NavitrelFolder() + L"\\notes.txt", false},
    };
    for (const Case& c : cases) {
        HANDLE file = ::CreateFileW(c.path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << testing::PrintToString(c.path);
        ::CloseHandle(file);
    }
    LoadItemsFile(List(), settings_);
    for (const Case& c : cases) {
        EXPECT_EQ(::GetFileAttributesW(c.path.c_str()) == INVALID_FILE_ATTRIBUTES, c.removed)
            << testing::PrintToString(c.path);
        ::DeleteFileW(c.path.c_str());
    }
    EXPECT_NE(::GetFileAttributesW(items.c_str()), INVALID_FILE_ATTRIBUTES) << "the items file itself stays";
}
