// A real drag from the host's folder view onto the bar: mouse input through
// SendInput, OLE's own drag loop, the band's IDropTarget; the new row shows
// the file with its icon.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "BandTesting.h"
#include "FolderWindow.h"
#include "WindowCapture.h"
#include "model/ItemList.h"
#include "support/TestSupport.h"

using testsupport::kBandClsid;

TEST(FolderViewDrag, AFileDraggedFromTheFolderViewBecomesARowWithItsIcon) {
    testsupport::ScopedAppDataFolder appData;
    ASSERT_TRUE(appData.Ready());
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    // The process id keeps test processes that run at the same time in separate folders.
    const std::wstring folderPath = std::wstring(temp) + L"drag-" + std::to_wstring(::GetCurrentProcessId());
    ::CreateDirectoryW(folderPath.c_str(), nullptr);
    const std::wstring file = folderPath + L"\\dragged.txt";
    ASSERT_TRUE(testsupport::WriteFileBytes(file, "dragged"));

    bandtest::LocalBand band;
    ASSERT_TRUE(band.Made());
    {
        host::FolderWindowOptions options;
        options.loadHelperObjects = false;
        // Opening the window on this folder makes its view list the one file that is dragged.
        options.folder = folderPath;
        host::FolderWindow folder;
        ASSERT_TRUE(folder.Open(options));
        ASSERT_EQ(folder.HostBand(band.Unknown(), kBandClsid), S_OK);
        HWND bar = band->BarHwnd();
        ASSERT_TRUE(host::WaitUntilPainted(folder.Window(), 5000));
        ::SetForegroundWindow(folder.Window());
        testsupport::PumpFor(100);
        // Counting the rows first lets the check below require exactly one added row.
        const int rowsBefore = int(::SendMessageW(bar, LB_GETCOUNT, 0, 0));

        HWND view = folder.FolderArea();
        ASSERT_GE(ListView_GetItemCount(view), 1);
        RECT item{};
        // The drag starts at the centre of item 0's label, the only file in the folder.
        ListView_GetItemRect(view, 0, &item, LVIR_LABEL);
        const POINT from = testsupport::CentreOnScreen(view, item);
        RECT client{};
        ::GetClientRect(bar, &client);
        // Eight pixels above the bar's bottom edge, below its rows.
        const POINT to = testsupport::ToScreen(bar, POINT{client.right / 2, client.bottom - 8});

        // The drag loop runs on this thread, which also serves the folder view and the band, so
        // the input comes from another thread.
        ASSERT_TRUE(testsupport::RunInputOnThread([&] { testsupport::Drag(from, to, 20, 30); }, 20000));
        testsupport::PumpFor(200);

        const int rows = int(::SendMessageW(bar, LB_GETCOUNT, 0, 0));
        ASSERT_EQ(rows, rowsBefore + 1);
        // The dropped file becomes the last row.
        BarItem* added = ItemAt(bar, rows - 1);
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->target.ParsingName(), file);
        EXPECT_NE(added->icon.Get(), nullptr);
        // Dropping onto the bar adds a shortcut and leaves the file where it was.
        EXPECT_TRUE(testsupport::FileExists(file)) << "the folder view keeps its file";
        // The window is closed before the folder is deleted.
        folder.Close();
    }
    testsupport::DeleteFolderTree(folderPath);
}
