// Each row's record is freed exactly once when its row goes, however the row
// goes: through the bar's list operations, a bare LB_DELETESTRING or
// LB_RESETCONTENT sent to the bar window, or the window's destruction; in a
// host that hands the list box's owner-draw requests back and in one that
// keeps them.
#include <windows.h>
#include <shlobj.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "BandTesting.h"
#include "FolderWindow.h"
#include "model/BarItem.h"
#include "model/ItemList.h"
#include "model/ShortcutItem.h"
#include "support/TestSupport.h"

using testsupport::kBandClsid;

namespace {

std::unique_ptr<BarItem> ComputerItem(const wchar_t* name) {
    LPITEMIDLIST list = nullptr;
    EXPECT_EQ(::SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &list), S_OK);
    UniqueCoTaskMem owner(list);
    std::unique_ptr<BarItem> item = NewShortcutItem(list);
    if (item) item->name = name;
    return item;
}

struct Removal {
    const char* name;
    std::function<void(HWND bar, BarSettings& settings)> remove;
    long recordsLeft;  // of the four the case adds
};

}  // namespace

TEST(RowRecords, EachRowsRecordIsFreedOnceWhenItsRowGoes) {
    testsupport::ScopedAppDataFolder appData;
    ASSERT_TRUE(appData.Ready());
    const Removal removals[] = {
        {"the list operation removes the second row", [](HWND bar, BarSettings&) { ItemList(bar).Remove(1, TRUE); }, 3},
        {"the list operations remove every row", [](HWND bar, BarSettings&) { ItemList(bar).FreeAll(); }, 0},
        {"a bare LB_DELETESTRING of the first row",
         [](HWND bar, BarSettings&) { ASSERT_EQ(::SendMessageW(bar, LB_DELETESTRING, 0, 0), 4); }, 3},
        {"a bare LB_DELETESTRING of the separator",
         [](HWND bar, BarSettings&) { ASSERT_EQ(::SendMessageW(bar, LB_DELETESTRING, 2, 0), 4); }, 4},
        {"a bare LB_RESETCONTENT", [](HWND bar, BarSettings&) { ::SendMessageW(bar, LB_RESETCONTENT, 0, 0); }, 0},
        {"the window is destroyed without CloseDW", [](HWND bar, BarSettings&) { ::DestroyWindow(bar); }, 0},
    };
    for (bool handBack : {true, false}) {
        for (const Removal& removal : removals) {
            SCOPED_TRACE(std::string(removal.name) + (handBack ? ", host hands back" : ", host keeps"));
            bandtest::LocalBand band;
            ASSERT_TRUE(band.Made());
            host::FolderWindowOptions options;
            options.loadHelperObjects = false;
            options.visible = false;
            host::FolderWindow folder;
            ASSERT_TRUE(folder.Open(options));
            folder.NextSiteServices().handOwnerDrawBack = handBack;
            ASSERT_EQ(folder.HostBand(band.Unknown(), kBandClsid), S_OK);
            ASSERT_TRUE(bandtest::WaitUntilLoaded(band.Object()));
            HWND bar = band->BarHwnd();
            BarSettings& settings = band->Settings();
            ItemList(bar).FreeAll();
            testsupport::PumpPending();

            // Three shortcuts, a separator and the spacer: four records.
            const long start = BarItem::LiveCount();
            for (const wchar_t* name : {L"Hamlet", L"Ophelia", L"Laertes"})
                ASSERT_GE(ItemList(bar, settings).Append(ComputerItem(name)), 0);
            ASSERT_GE(ItemList(bar, settings).InsertSeparator(2), 0);
            ItemList(bar, settings).InsertSpacer(-1, FALSE);
            ASSERT_EQ(::SendMessageW(bar, LB_GETCOUNT, 0, 0), 5);
            ASSERT_EQ(BarItem::LiveCount(), start + 4);

            removal.remove(bar, settings);
            testsupport::PumpPending();
            EXPECT_EQ(BarItem::LiveCount(), start + removal.recordsLeft);

            folder.Close();
            EXPECT_EQ(BarItem::LiveCount(), start) << "the rest went with the bar";
        }
    }
}
