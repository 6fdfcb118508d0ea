// A first start: the bar's default entries, as the shell names them.
#include <gtest/gtest.h>

#include <shlobj.h>

#include "ItemListWindow.h"
#include "model/ItemList.h"

TEST(DefaultItems, FirstStartGivesSevenRows) {
    // -1: the separator before the recycle bin.
    const int folders[] = {CSIDL_DRIVES, CSIDL_DESKTOP, CSIDL_CONTROLS, CSIDL_NETWORK, CSIDL_PRINTERS, -1,
                           CSIDL_BITBUCKET};
    ItemListWindow window;
    const BarSettings settings;
    // AddDefaults runs on a fresh list with default settings, so the seven rows checked below are
    // exactly what a first start puts on the bar, in the order of the folders table.
    ItemList(window.Get(), settings).AddDefaults();
    // An assert rather than an expect: with a different count the loop would read rows that do not
    // exist or skip some.
    ASSERT_EQ(::SendMessageW(window.Get(), LB_GETCOUNT, 0, 0), 7);
    for (int row = 0; row < 7; ++row) {
        SCOPED_TRACE(row);
        const LRESULT height = ::SendMessageW(window.Get(), LB_GETITEMHEIGHT, WPARAM(row), 0);
        wchar_t text[MAX_PATH] = {};
        ::SendMessageW(window.Get(), LB_GETTEXT, WPARAM(row), LPARAM(text));
        // A separator row carries no record, its text is SEPARATOR and its height is 10, against
        // 53 for every shortcut row.
        if (folders[row] < 0) {
            EXPECT_TRUE(ItemList(window.Get()).IsSeparator(row));
            EXPECT_STREQ(text, L"SEPARATOR");
            EXPECT_EQ(ItemList(window.Get()).At(row), nullptr);
            EXPECT_EQ(height, 10);
            continue;
        }
        EXPECT_FALSE(ItemList(window.Get()).IsSeparator(row));
        EXPECT_FALSE(ItemList(window.Get()).IsSpacer(row));
        EXPECT_EQ(height, 53);
        LPITEMIDLIST expected = nullptr;
        // The expected location comes from the shell for the same folder number, so the item's
        // target is compared with it through ILIsEqual rather than by name alone.
        ASSERT_HRESULT_SUCCEEDED(::SHGetSpecialFolderLocation(nullptr, folders[row], &expected));
        ShellPidl folder(expected);
        const BarItem* item = ItemList(window.Get()).At(row);
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->name.empty());
        // The name must equal both the shell's editing name and the list box text, so the row text
        // is the record's name unchanged.
        EXPECT_EQ(item->name, folder.EditingName());
        EXPECT_EQ(item->name, text);
        EXPECT_TRUE(::ILIsEqual(item->target.Get(), folder.Get()));
        EXPECT_TRUE(item->icon);
        EXPECT_FALSE(item->imageBitmap);
        EXPECT_EQ(item->imagePath, L"/0");
    }
    // FreeAll releases the records the rows hold, so no icon or target outlives the test.
    ItemList(window.Get()).FreeAll();
}
