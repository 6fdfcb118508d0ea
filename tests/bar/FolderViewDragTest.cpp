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
class FolderViewDrops : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(appData_.Ready());
        wchar_t temp[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, temp);
        root_ = std::wstring(temp) + L"cross-" + std::to_wstring(::GetCurrentProcessId());
        source_ = root_ + L"\\source";
        inbox_ = root_ + L"\\Inbox";
        ini_ = root_ + L"\\settings.ini";
        program_ = root_ + L"\\tool.exe";
        for (const std::wstring& folder : {root_, source_, inbox_}) ::CreateDirectoryW(folder.c_str(), nullptr);
        ASSERT_TRUE(testsupport::WriteFileBytes(ini_, "[a]\r\nb=1\r\n"));
        wchar_t self[MAX_PATH] = {};
        ::GetModuleFileNameW(nullptr, self, MAX_PATH);
        ASSERT_TRUE(::CopyFileW(self, program_.c_str(), FALSE));
        ASSERT_TRUE(testsupport::WriteFileBytes(File(), "dragged"));

        ASSERT_TRUE(band_.Made());
        host::FolderWindowOptions options;
        options.loadHelperObjects = false;
        options.folder = source_;
        ASSERT_TRUE(folder_.Open(options));
        ASSERT_EQ(folder_.HostBand(band_.Unknown(), kBandClsid), S_OK);
        bar_ = band_->BarHwnd();
        ASSERT_TRUE(host::WaitUntilPainted(folder_.Window(), 5000));
    }
    void TearDown() override {
        folder_.Close();
        testsupport::DeleteFolderTree(root_);
    }

    std::wstring File() const { return source_ + L"\\dragged.txt"; }

    // The program, the .ini file, a separator and the folder, in this order.
    void SetRows() {
        ItemList(bar_).FreeAll();
        for (const std::wstring& path : {program_, ini_, std::wstring(L"-"), inbox_}) {
            if (path == L"-") {
                ItemList(bar_, band_->Settings()).InsertSeparator(-1);
                continue;
            }
            ShellPidl list;
            ASSERT_TRUE(list.ParsePath(path.c_str()));
            ASSERT_GE(ItemList(bar_, band_->Settings()).Insert(NewShortcutItem(list.Get()), -1), 0);
        }
        ::RedrawWindow(bar_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        testsupport::PumpPending();
    }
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
    // Where the pointer goes next, worked out when it sets off (on the input
    // thread, by messages to the bar): a gap opening moves the rows.
    using Waypoint = std::function<POINT()>;
    Waypoint InRow(const wchar_t* name, double down) const {
        HWND bar = bar_;
        return [bar, name, down] {
            const LRESULT count = ::SendMessageW(bar, LB_GETCOUNT, 0, 0);
            for (LRESULT row = 0; row < count; ++row) {
                wchar_t text[MAX_PATH] = {};
                if (::SendMessageW(bar, LB_GETTEXTLEN, row, 0) >= MAX_PATH) continue;
                ::SendMessageW(bar, LB_GETTEXT, row, LPARAM(text));
                if (::lstrcmpiW(text, name) != 0) continue;
                RECT r{};
                ::SendMessageW(bar, LB_GETITEMRECT, WPARAM(row), LPARAM(&r));
                return testsupport::ToScreen(bar, POINT{(r.left + r.right) / 2,
                                                        r.top + LONG((r.bottom - r.top) * down)});
            }
            return POINT{0, 0};
        };
    }
    Waypoint BelowRows() const {
        HWND bar = bar_;
        return [bar] {
            RECT client{};
            ::GetClientRect(bar, &client);
            return testsupport::ToScreen(bar, POINT{client.right / 2, client.bottom - 8});
        };
    }
    POINT FileInView() const {
        HWND view = folder_.FolderArea();
        RECT label{};
        ListView_GetItemRect(view, 0, &label, LVIR_LABEL);
        return testsupport::CentreOnScreen(view, label);
    }

    // Presses on the file, moves through the points in small steps and
    // releases at the last one; a drag that does not end is ended.
    void DragThrough(const std::vector<Waypoint>& through) {
        const POINT from = FileInView();
        docktest::DragWatchdog watchdog(::GetCurrentThreadId(), from, 15000, 5000, {});
        const bool done = testsupport::RunInputOnThread(
            [&] {
                testsupport::MouseMove(from);
                ::Sleep(30);
                testsupport::MouseDown(from);
                ::Sleep(30);
                POINT last = from;
                for (const Waypoint& next : through) {
                    // Until the point stays put: the rows may move on the way.
                    for (int tries = 0; tries < 3; ++tries) {
                        const POINT p = next();
                        if (tries > 0 && std::abs(p.y - last.y) < 2 && std::abs(p.x - last.x) < 2) break;
                        for (int i = 1; i <= 6; ++i) {
                            testsupport::MouseMove(
                                POINT{last.x + (p.x - last.x) * i / 6, last.y + (p.y - last.y) * i / 6});
                            ::Sleep(30);
                        }
                        last = p;
                    }
                }
                testsupport::MouseUp(last);
                ::Sleep(30);
            },
            25000);
        watchdog.Disarm();
        EXPECT_TRUE(done);
        EXPECT_FALSE(watchdog.Fired()) << "the drag ended with the button";
        testsupport::PumpFor(200);
    }

    testsupport::ScopedAppDataFolder appData_;
    bandtest::LocalBand band_;
    host::FolderWindow folder_;
    HWND bar_ = nullptr;
    std::wstring root_, source_, inbox_, ini_, program_;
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
