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
    AddDefaultItems(window.Get(), settings);
    ASSERT_EQ(::SendMessageW(window.Get(), LB_GETCOUNT, 0, 0), 7);
    for (int row = 0; row < 7; ++row) {
        SCOPED_TRACE(row);
        const LRESULT height = ::SendMessageW(window.Get(), LB_GETITEMHEIGHT, WPARAM(row), 0);
        wchar_t text[MAX_PATH] = {};
        ::SendMessageW(window.Get(), LB_GETTEXT, WPARAM(row), LPARAM(text));
        if (folders[row] < 0) {
            EXPECT_TRUE(IsSeparator(window.Get(), row));
            EXPECT_STREQ(text, L"SEPARATOR");
            EXPECT_EQ(ItemAt(window.Get(), row), nullptr);
            EXPECT_EQ(height, 10);
            continue;
        }
        EXPECT_FALSE(IsSeparator(window.Get(), row));
        EXPECT_FALSE(IsSpacer(window.Get(), row));
        EXPECT_EQ(height, 53);
        LPITEMIDLIST expected = nullptr;
        ASSERT_HRESULT_SUCCEEDED(::SHGetSpecialFolderLocation(nullptr, folders[row], &expected));
        ShellPidl folder(expected);
        const BarItem* item = ItemAt(window.Get(), row);
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->name.empty());
        EXPECT_EQ(item->name, folder.EditingName());
        EXPECT_EQ(item->name, text);
        EXPECT_TRUE(::ILIsEqual(item->target.Get(), folder.Get()));
        EXPECT_TRUE(item->icon);
        EXPECT_FALSE(item->imageBitmap);
        EXPECT_EQ(item->imagePath, L"/0");
    }
    FreeAllEntries(window.Get());
}
