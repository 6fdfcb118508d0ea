// A real drag from the host's folder view onto the bar: mouse input through
// SendInput, OLE's own drag loop, the band's IDropTarget; the new row shows
// the file with its icon, and a drag that crosses rows on its way lands where
// it is released.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "BandTesting.h"
#include "FolderWindow.h"
#include "WindowCapture.h"
#include "FolderViewDropFixture.h"
#include "dock/DragWatchdog.h"
#include "model/ItemList.h"
#include "model/ShellPidl.h"
#include "model/ShortcutItem.h"
#include "support/ComPtr.h"
#include "support/TestSupport.h"

using testsupport::kBandClsid;

TEST(FolderViewDrag, AFileDraggedFromTheFolderViewBecomesARowWithItsIcon) {
    testsupport::ScopedAppDataFolder appData;
    ASSERT_TRUE(appData.Ready());
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring folderPath = std::wstring(temp) + L"drag-" + std::to_wstring(::GetCurrentProcessId());
    ::CreateDirectoryW(folderPath.c_str(), nullptr);
    const std::wstring file = folderPath + L"\\dragged.txt";
    ASSERT_TRUE(testsupport::WriteFileBytes(file, "dragged"));

    bandtest::LocalBand band;
    ASSERT_TRUE(band.Made());
    {
        host::FolderWindowOptions options;
        options.loadHelperObjects = false;
        options.folder = folderPath;
        host::FolderWindow folder;
        ASSERT_TRUE(folder.Open(options));
        ASSERT_EQ(folder.HostBand(band.Unknown(), kBandClsid), S_OK);
        HWND bar = band->BarHwnd();
        ASSERT_TRUE(host::WaitUntilPainted(folder.Window(), 5000));
        ::SetForegroundWindow(folder.Window());
        testsupport::PumpFor(100);
        const int rowsBefore = int(::SendMessageW(bar, LB_GETCOUNT, 0, 0));

        HWND view = folder.FolderArea();
        ASSERT_GE(ListView_GetItemCount(view), 1);
        RECT item{};
        ListView_GetItemRect(view, 0, &item, LVIR_LABEL);
        const POINT from = testsupport::CentreOnScreen(view, item);
        RECT client{};
        ::GetClientRect(bar, &client);
        const POINT to = testsupport::ToScreen(bar, POINT{client.right / 2, client.bottom - 8});

        ASSERT_TRUE(testsupport::RunInputOnThread([&] { testsupport::Drag(from, to, 20, 30); }, 20000));
        testsupport::PumpFor(200);

        const int rows = int(::SendMessageW(bar, LB_GETCOUNT, 0, 0));
        ASSERT_EQ(rows, rowsBefore + 1);
        BarItem* added = ItemList(bar).At(rows - 1);
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->target.ParsingName(), file);
        // The icon follows from the background.
        EXPECT_TRUE(testsupport::PumpUntil([&] { return ItemList(bar).At(rows - 1)->icon.Get() != nullptr; }, 10000));
        EXPECT_TRUE(testsupport::FileExists(file)) << "the folder view keeps its file";
        folder.Close();
    }
    testsupport::DeleteFolderTree(folderPath);
}

namespace {

// Whether the shell's own drop target of folder, given file as the shell's
// data object offers it, puts a copy of the file in the folder (the copy is
// removed again).
bool ShellFolderTakesAFile(const std::wstring& folder, const std::wstring& file) {
    ShellPidl folderItem, fileItem;
    if (!folderItem.ParsePath(folder.c_str()) || !fileItem.ParsePath(file.c_str())) return false;
    ComPtr<IDropTarget> target;
    ComPtr<IDataObject> data;
    if (FAILED(folderItem.GetUIObject(nullptr, IID_IDropTarget, target.PutVoid())) ||
        FAILED(fileItem.GetUIObject(nullptr, IID_IDataObject, data.PutVoid())))
        return false;
    DWORD effect = DROPEFFECT_COPY;
    const POINTL at{10, 10};
    target->DragEnter(data.Get(), 0, at, &effect);
    effect = DROPEFFECT_COPY;
    target->DragOver(0, at, &effect);
    effect = DROPEFFECT_COPY;
    target->Drop(data.Get(), 0, at, &effect);
    const size_t slash = file.rfind(L'\\');
    const std::wstring copy = folder + file.substr(slash);
    const bool copied = testsupport::PumpUntil([&] { return testsupport::FileExists(copy); }, 3000);
    ::DeleteFileW(copy.c_str());
    return copied;
}

}  // namespace

// Files dragged from the folder view onto a folder row go into that folder,
// through the folder's own drop target: not into a folder row the pointer
// crossed on its way, and no row is added.
TEST(FolderViewDrag, AFileDroppedOnAFolderRowArrivesInThatFolder) {
    testsupport::ScopedAppDataFolder appData;
    ASSERT_TRUE(appData.Ready());
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring folderPath = std::wstring(temp) + L"drop-row-" + std::to_wstring(::GetCurrentProcessId());
    const std::wstring inbox = folderPath + L"\\Inbox";
    const std::wstring outbox = folderPath + L"\\Outbox";
    ::CreateDirectoryW(folderPath.c_str(), nullptr);
    ::CreateDirectoryW(inbox.c_str(), nullptr);
    ::CreateDirectoryW(outbox.c_str(), nullptr);
    ASSERT_TRUE(testsupport::WriteFileBytes(folderPath + L"\\dropped.txt", "dropped"));

    if (!ShellFolderTakesAFile(inbox, folderPath + L"\\dropped.txt")) {
        testsupport::DeleteFolderTree(folderPath);
        GTEST_SKIP() << "the shell's own drop target of a folder puts no file in it here";
    }

    bandtest::LocalBand band;
    ASSERT_TRUE(band.Made());
    {
        host::FolderWindowOptions options;
        options.loadHelperObjects = false;
        options.folder = folderPath;
        host::FolderWindow folder;
        ASSERT_TRUE(folder.Open(options));
        ASSERT_EQ(folder.HostBand(band.Unknown(), kBandClsid), S_OK);
        HWND bar = band->BarHwnd();
        ItemList(bar).FreeAll();
        for (const std::wstring& path : {inbox, outbox}) {
            ShellPidl target;
            ASSERT_TRUE(target.ParsePath(path.c_str()));
            ASSERT_GE(ItemList(bar, band->Settings()).Append(NewShortcutItem(target.Get())), 0);
        }
        ::RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        ASSERT_TRUE(host::WaitUntilPainted(folder.Window(), 5000));
        ::SetForegroundWindow(folder.Window());
        testsupport::PumpFor(100);

        HWND view = folder.FolderArea();
        LVFINDINFOW find{};
        find.flags = LVFI_STRING;
        find.psz = L"dropped.txt";
        const int index = int(::SendMessageW(view, LVM_FINDITEMW, WPARAM(-1), LPARAM(&find)));
        ASSERT_GE(index, 0) << "the file in the folder view";
        RECT item{};
        ListView_GetItemRect(view, index, &item, LVIR_LABEL);
        const POINT from = testsupport::CentreOnScreen(view, item);
        RECT first{}, second{};
        ::SendMessageW(bar, LB_GETITEMRECT, 0, LPARAM(&first));
        ::SendMessageW(bar, LB_GETITEMRECT, 1, LPARAM(&second));
        const POINT overInbox = testsupport::CentreOnScreen(bar, first);
        const POINT onOutbox = testsupport::CentreOnScreen(bar, second);

        ASSERT_TRUE(testsupport::RunInputOnThread(
            [&] {
                testsupport::MouseMove(from);
                ::Sleep(30);
                testsupport::MouseDown(from);
                ::Sleep(30);
                POINT last = from;
                for (POINT stop : {overInbox, onOutbox}) {
                    for (int i = 1; i <= 10; ++i) {
                        testsupport::MouseMove(
                            POINT{last.x + (stop.x - last.x) * i / 10, last.y + (stop.y - last.y) * i / 10});
                        ::Sleep(30);
                    }
                    ::Sleep(150);  // rest over the row: its drop target takes the drag
                    last = stop;
                }
                testsupport::MouseUp(onOutbox);
            },
            20000));
        EXPECT_TRUE(testsupport::PumpUntil([&] { return testsupport::FileExists(outbox + L"\\dropped.txt"); }, 10000))
            << "the file arrived in the folder of the row it was dropped on";
        EXPECT_FALSE(testsupport::FileExists(inbox + L"\\dropped.txt")) << "not in the folder it crossed";
        EXPECT_EQ(::SendMessageW(bar, LB_GETCOUNT, 0, 0), 2) << "no row added";
        EXPECT_EQ(band->RowTarget(), nullptr) << "the folder's drop target let go";
        folder.Close();
    }
    testsupport::DeleteFolderTree(folderPath);
}

namespace {

// Rows of several kinds in a bar hosted beside a folder view that lists one
// file; the file is dragged with real input across the rows and released.
class FolderViewDrops : public FolderViewDropFixture {
protected:
    FolderViewDrops() : FolderViewDropFixture(L"cross") {}

    void SetUp() override {
        FolderViewDropFixture::SetUp();
        if (HasFatalFailure()) return;
        inbox_ = root_ + L"\\Inbox";
        ini_ = root_ + L"\\settings.ini";
        program_ = root_ + L"\\tool.exe";
        ::CreateDirectoryW(inbox_.c_str(), nullptr);
        ASSERT_TRUE(testsupport::WriteFileBytes(ini_, "[a]\r\nb=1\r\n"));
        wchar_t self[MAX_PATH] = {};
        ::GetModuleFileNameW(nullptr, self, MAX_PATH);
        ASSERT_TRUE(::CopyFileW(self, program_.c_str(), FALSE));
    }

    // The program, the .ini file, a separator and the folder, in this order.
    void SetRows() { FolderViewDropFixture::SetRows({program_, ini_, L"-", inbox_}); }
    std::vector<std::wstring> Targets() const {
        std::vector<std::wstring> targets;
        const int count = int(::SendMessageW(bar_, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            if (ItemList(bar_).IsSeparator(i) || ItemList(bar_).IsSpacer(i)) {
                targets.push_back(ItemList(bar_).IsSpacer(i) ? L"gap" : L"-");
                continue;
            }
            const BarItem* item = ItemList(bar_).At(i);
            targets.push_back(item ? item->target.ParsingName() : L"?");
        }
        return targets;
    }

    std::wstring inbox_, ini_, program_;
};

}  // namespace

// On its way the pointer crosses the program's and the .ini file's rows
// (each with a drop target of its own) and the folder's, then the drag ends
// on a gap, below the rows or in the middle of the folder row.
TEST_F(FolderViewDrops, ADragThatCrossesRowsLandsWhereItIsReleased) {
    enum class Lands { AtTheEnd, BetweenRows, InTheFolder };
    struct Case {
        const char* where;
        std::function<std::vector<Waypoint>()> path;
        Lands lands;
    };
    const wchar_t* program = L"tool.exe";
    const wchar_t* ini = L"settings.ini";
    const wchar_t* folder = L"Inbox";
    const Case cases[] = {
        {"below the rows",
         [&] {
             return std::vector<Waypoint>{InRow(program, 0.5), InRow(ini, 0.5), InRow(folder, 0.5), InRow(ini, 0.8),
                                          BelowRows()};
         },
         Lands::AtTheEnd},
        {"on a gap between rows",
         [&] { return std::vector<Waypoint>{InRow(folder, 0.5), InRow(program, 0.5), InRow(ini, 0.1)}; },
         Lands::BetweenRows},
        {"in the middle of the folder row",
         [&] { return std::vector<Waypoint>{InRow(program, 0.5), InRow(ini, 0.5), InRow(folder, 0.5)}; },
         Lands::InTheFolder},
    };
    const std::vector<std::wstring> rows = {program_, ini_, L"-", inbox_};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        ASSERT_TRUE(testsupport::WriteFileBytes(File(), "dragged"));
        SetRows();
        ::SetForegroundWindow(folder_.Window());
        testsupport::PumpFor(100);
        ASSERT_GE(ListView_GetItemCount(folder_.FolderArea()), 1);
        RECT client{};
        ::GetClientRect(bar_, &client);
        RECT last{};
        ::SendMessageW(bar_, LB_GETITEMRECT, 3, LPARAM(&last));
        ASSERT_GT(client.bottom, last.bottom + 40) << "room below the rows";

        DragThrough(c.path());
        std::vector<std::wstring> after = Targets();
        switch (c.lands) {
        case Lands::AtTheEnd:
            EXPECT_EQ(after, (std::vector<std::wstring>{program_, ini_, L"-", inbox_, File()}));
            break;
        case Lands::BetweenRows: {
            const auto added = std::find(after.begin(), after.end(), File());
            ASSERT_NE(added, after.end()) << "a row for the file";
            EXPECT_NE(added, after.end() - 1) << "between rows, not at the end";
            after.erase(added);
            EXPECT_EQ(after, rows) << "the other rows keep their order";
            break;
        }
        case Lands::InTheFolder: EXPECT_EQ(after, rows); break;
        }
        // (The folder's own target takes the drop; Wine's copies no file.)
        EXPECT_EQ(band_->RowTarget(), nullptr) << "no row target outlives the drag";
        testsupport::MouseMove(POINT{2, 2});
        testsupport::PumpFor(100);
    }
}
