// navitrel-dock.exe under Wine: the dock as its own process, seen from outside
// as a user (and the shell) sees it.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../dock/DockIds.h"
#include "../../dock/DockPlacement.h"
#include "DockProcess.h"
#include "DragWatchdog.h"
#include "FolderWindow.h"
#include "support/DockWindowClass.h"
#include "support/TestSupport.h"

namespace {

using docktest::DockProcess;

std::string Narrow(const std::wstring& text) {
    std::string narrow;
    for (wchar_t c : text) narrow += static_cast<char>(c);
    return narrow;
}

RECT PrimaryMonitor() {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    ::GetMonitorInfoW(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
    return info.rcMonitor;
}

RECT WindowRect(HWND hwnd) {
    RECT rc{};
    ::GetWindowRect(hwnd, &rc);
    return rc;
}

// The dock's remembered placement, set for one test and removed afterwards.
class ScopedPlacement {
public:
    explicit ScopedPlacement(const wchar_t* edge) {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, dock::kPlacementKey);
        if (!edge) return;
        UniqueHKey key;
        ::RegCreateKeyExW(HKEY_CURRENT_USER, dock::kPlacementKey, 0, nullptr, 0, KEY_WRITE, nullptr, key.Put(),
                          nullptr);
        ::RegSetValueExW(key.Get(), dock::kEdgeValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(edge),
                         static_cast<DWORD>((::lstrlenW(edge) + 1) * sizeof(wchar_t)));
    }
    ~ScopedPlacement() { ::RegDeleteTreeW(HKEY_CURRENT_USER, dock::kPlacementKey); }
    ScopedPlacement(const ScopedPlacement&) = delete;
    ScopedPlacement& operator=(const ScopedPlacement&) = delete;

    static std::wstring Edge() {
        wchar_t text[32] = L"";
        DWORD bytes = sizeof(text) - sizeof(wchar_t);
        if (::RegGetValueW(HKEY_CURRENT_USER, dock::kPlacementKey, dock::kEdgeValue, RRF_RT_REG_SZ, nullptr, text,
                           &bytes) != ERROR_SUCCESS)
            return std::wstring();
        return text;
    }
};

// What the shell grants an application bar of the test's own that asks for a
// strip 50 pixels wide along edge of the primary monitor (ABM_QUERYPOS): the
// shell moves it off the bars already on that edge.
RECT QueryStripOnEdge(UINT edge) {
    UniqueHWnd probe(::CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"probe", WS_POPUP, 0, 0, 10, 10, nullptr,
                                       nullptr, nullptr, nullptr));
    APPBARDATA data{};
    data.cbSize = sizeof(data);
    data.hWnd = probe.Get();
    data.uCallbackMessage = WM_APP;
    EXPECT_TRUE(::SHAppBarMessage(ABM_NEW, &data));
    data.uEdge = edge;
    data.rc = PrimaryMonitor();
    if (edge == ABE_LEFT) data.rc.right = data.rc.left + 50;
    else data.rc.left = data.rc.right - 50;
    ::SHAppBarMessage(ABM_QUERYPOS, &data);
    ::SHAppBarMessage(ABM_REMOVE, &data);
    return data.rc;
}

class Dock : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(appData_.Ready());
        ASSERT_TRUE(SUCCEEDED(testsupport::EnsureNavitrelRegistered()));
    }
    void WriteItems(const std::string& xml) {
        ::CreateDirectoryW(appData_.NavitrelFolder().c_str(), nullptr);
        ASSERT_TRUE(testsupport::WriteFileBytes(appData_.ItemsFile(), xml));
    }

    testsupport::ScopedAppDataFolder appData_;
    ScopedPlacement placement_{nullptr};
};

}  // namespace

TEST_F(Dock, ShowsTheRowsOfTheItemsFile) {
    // Two folders of the test's own, a separator between them.
    const std::wstring alpha = appData_.Path() + L"\\Alpha";
    const std::wstring beta = appData_.Path() + L"\\Beta";
    ASSERT_TRUE(::CreateDirectoryW(alpha.c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(beta.c_str(), nullptr));
    const std::string items = "<Navitrel><Items><Item><Type>ShortCut</Type><Name>Alpha</Name><Path>" + Narrow(alpha) +
                              "</Path></Item><Item><Type>Separator</Type></Item><Item><Type>ShortCut</Type>"
                              "<Name>Beta</Name><Path>" + Narrow(beta) + "</Path></Item></Items></Navitrel>";
    WriteItems(items);
    DockProcess dock;
    ASSERT_TRUE(dock.Started());
    HWND window = dock.WaitForDock();
    ASSERT_TRUE(window);
    const std::vector<std::wstring> expected = {L"Alpha", L"SEPARATOR", L"Beta"};
    // The rows come in the bar's own turns, after the dock shows.
    testsupport::PumpUntil([&] { return docktest::RowTexts(DockProcess::BarOf(window)) == expected; }, docktest::kWaitMs);
    EXPECT_EQ(docktest::RowTexts(DockProcess::BarOf(window)), expected);
    // The bar fills the dock below its frame strip.
    RECT dockRect = WindowRect(window);
    RECT barRect = WindowRect(DockProcess::BarOf(window));
    EXPECT_EQ(barRect.top - dockRect.top, dock::kFrameHeight);
    EXPECT_EQ(barRect.right - barRect.left, dockRect.right - dockRect.left);
    EXPECT_EQ(barRect.bottom, dockRect.bottom);
}

// The three ways a user closes the dock. Each ends the process with code 0,
// the bar's files written (a first start writes the rows it began with),
// and no dock window left.
TEST_F(Dock, CloseBarAltF4AndTheCloseButtonEndTheDockWithItsFilesSaved) {
    struct Case {
        const char* how;
        void (*close)(HWND dock);
    };
    const Case cases[] = {
        {"Close Bar", [](HWND dock) {
             HWND bar = DockProcess::BarOf(dock);
             RECT rc = WindowRect(bar);
             // Below the rows: the menu ends with "Close Bar", six entries down.
             EXPECT_TRUE(docktest::ChooseFromBarMenu(bar, POINT{(rc.left + rc.right) / 2, rc.bottom - 10}, 6));
         }},
        {"Alt+F4", [](HWND dock) {
             ::SetForegroundWindow(dock);
             INPUT keys[4]{};
             const WORD codes[4] = {VK_MENU, VK_F4, VK_F4, VK_MENU};
             for (int i = 0; i < 4; ++i) {
                 keys[i].type = INPUT_KEYBOARD;
                 keys[i].ki.wVk = codes[i];
                 keys[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
             }
             ::SendInput(4, keys, sizeof(INPUT));
         }},
        {"close button", [](HWND dock) {
             ::PostMessageW(::GetDlgItem(dock, dock::kCloseButtonId), BM_CLICK, 0, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        testsupport::DeleteFolderTree(appData_.NavitrelFolder());
        DockProcess dock;
        HWND window = dock.WaitForDock();
        ASSERT_TRUE(window);
        testsupport::PumpUntil([&] { return docktest::RowTexts(DockProcess::BarOf(window)).size() == 7u; }, docktest::kWaitMs);
        EXPECT_EQ(docktest::RowTexts(DockProcess::BarOf(window)).size(), 7u);  // the first-start rows
        c.close(window);
        DWORD exitCode = 99;
        ASSERT_TRUE(dock.WaitForExit(exitCode));
        EXPECT_EQ(exitCode, static_cast<DWORD>(dock::kExitClosed));
        EXPECT_TRUE(testsupport::FileExists(appData_.ItemsFile()));
        EXPECT_TRUE(testsupport::FileExists(appData_.SettingsFile()));
        EXPECT_FALSE(::FindWindowW(kDockWindowClass, nullptr));
    }
}

TEST_F(Dock, ASecondStartEndsAndBringsTheFirstToTheFront) {
    DockProcess first;
    HWND window = first.WaitForDock();
    ASSERT_TRUE(window);
    // Something else in front: a window of the test's own.
    UniqueHWnd other(::CreateWindowExW(0, L"STATIC", L"in front", WS_POPUP | WS_VISIBLE, 300, 300, 200, 100,
                                       nullptr, nullptr, nullptr, nullptr));
    ::SetForegroundWindow(other.Get());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::GetForegroundWindow() == other.Get(); }, 5000));

    DockProcess second;
    DWORD exitCode = 99;
    ASSERT_TRUE(second.WaitForExit(exitCode));
    EXPECT_EQ(exitCode, static_cast<DWORD>(dock::kExitClosed));
    EXPECT_TRUE(first.Running());
    EXPECT_TRUE(testsupport::PumpUntil([&] { return ::GetForegroundWindow() == window; }, 5000));
}

// A copy of the dock in a folder of its own, with the band's class not
// registered: without navitrel.dll beside it the dock says so and ends; with
// the DLL beside it the dock opens the bar from there.
TEST_F(Dock, WithoutTheRegisteredDllItUsesTheOneBesideItOrSaysWhatIsMissing) {
    const std::wstring folder = testsupport::UniqueTempPath(L"navitrel-dock");
    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring copy = folder + L"\\navitrel-dock.exe";
    ASSERT_TRUE(::CopyFileW(docktest::DockExePath().c_str(), copy.c_str(), TRUE));
    // The build's registration comes back whatever happens: other tests expect it.
    struct Restore {
        std::wstring folder;
        ~Restore() {
            testsupport::CallNavitrelRegistration(true);
            testsupport::DeleteFolderTree(folder);
        }
    } restore{folder};
    ASSERT_EQ(testsupport::CallNavitrelRegistration(false), S_OK);
    {
        DockProcess dock(copy);
        ASSERT_TRUE(dock.Started());
        HWND box = dock.WaitForBox();
        ASSERT_TRUE(box);
        const testsupport::ModalBox seen = testsupport::ModalBoxWatcher::Describe(box);
        EXPECT_EQ(seen.caption, L"Navitrel Dock");
        EXPECT_NE(seen.text.find(L"navitrel.dll is not registered"), std::wstring::npos) << testing::PrintToString(seen.text);
        EXPECT_NE(seen.text.find(folder), std::wstring::npos);
        EXPECT_TRUE(testsupport::ModalBoxWatcher::ClickButton(box, IDOK));
        DWORD exitCode = 99;
        ASSERT_TRUE(dock.WaitForExit(exitCode));
        EXPECT_EQ(exitCode, static_cast<DWORD>(dock::kExitBarUnavailable));
    }
    ASSERT_TRUE(::CopyFileW(testsupport::NavitrelDllPath().c_str(), (folder + L"\\navitrel.dll").c_str(), TRUE));
    {
        DockProcess dock(copy);
        HWND window = dock.WaitForDock();
        EXPECT_TRUE(window);
        if (window) ::PostMessageW(window, WM_CLOSE, 0, 0);
        DWORD exitCode = 99;
        EXPECT_TRUE(dock.WaitForExit(exitCode));
        EXPECT_EQ(exitCode, static_cast<DWORD>(dock::kExitClosed));
    }
}

// The dock takes the remembered edge of the monitor as an application bar:
// the shell moves another bar on that edge off it while the dock runs, and
// not after it closed. (Wine keeps no work area for application bars; the
// shell's answers to ABM_QUERYPOS show the registration.)
TEST_F(Dock, TakesItsEdgeAsAnApplicationBarAndGivesItBackAtClose) {
    const RECT monitor = PrimaryMonitor();
    const struct Case {
        const wchar_t* remembered;
        UINT edge;
    } cases[] = {{nullptr, ABE_LEFT}, {L"Right", ABE_RIGHT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge == ABE_LEFT ? "left" : "right");
        ScopedPlacement placement(c.remembered);
        const RECT before = QueryStripOnEdge(c.edge);
        RECT dockRect{};
        {
            DockProcess dock;
            HWND window = dock.WaitForDock();
            ASSERT_TRUE(window);
            dockRect = WindowRect(window);
            EXPECT_EQ(dockRect.right - dockRect.left, 200);  // the band's width
            EXPECT_EQ(dockRect.top, monitor.top);
            EXPECT_EQ(dockRect.bottom, monitor.bottom);
            const RECT beside = QueryStripOnEdge(c.edge);
            if (c.edge == ABE_LEFT) {
                EXPECT_EQ(dockRect.left, monitor.left);
                EXPECT_EQ(beside.left, dockRect.right);
            } else {
                EXPECT_EQ(dockRect.right, monitor.right);
                EXPECT_EQ(beside.right, dockRect.left);
            }
            ::PostMessageW(window, WM_CLOSE, 0, 0);
            DWORD exitCode = 99;
            ASSERT_TRUE(dock.WaitForExit(exitCode));
        }
        const RECT after = QueryStripOnEdge(c.edge);
        EXPECT_TRUE(::EqualRect(&after, &before));
    }
}

// Dragging the grip to the other half of the screen moves the dock to that
// edge; the next start comes up there.
TEST_F(Dock, TheGripMovesTheDockToTheOtherEdgeAndItStaysThere) {
    const RECT monitor = PrimaryMonitor();
    {
        DockProcess dock;
        HWND window = dock.WaitForDock();
        ASSERT_TRUE(window);
        const RECT rc = WindowRect(window);
        ASSERT_EQ(rc.left, monitor.left);
        // The user takes the grip once the dock shows its rows (they come in the bar's own turns).
        HWND bar = DockProcess::BarOf(window);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return docktest::RowTexts(bar).size() == 7u; }, docktest::kWaitMs));
        testsupport::Drag(POINT{rc.left + 40, rc.top + dock::kFrameHeight / 2},
                          POINT{monitor.right - 100, monitor.top + 300});
        EXPECT_TRUE(testsupport::PumpUntil(
            [&] { return WindowRect(window).right == monitor.right && ScopedPlacement::Edge() == L"Right"; }, 5000));
    }
    DockProcess again;
    HWND window = again.WaitForDock();
    ASSERT_TRUE(window);
    EXPECT_EQ(WindowRect(window).right, monitor.right);
}

// A click on a shortcut runs its default command, with the dock as owner:
// the shortcut's script leaves a marker file.
TEST_F(Dock, AClickOpensTheShortcut) {
    const std::wstring marker = appData_.Path() + L"\\opened.txt";
    const std::wstring script = appData_.Path() + L"\\open.cmd";
    ASSERT_TRUE(testsupport::WriteFileBytes(script, "@echo opened>> \"" + Narrow(marker) + "\"\r\n"));
    WriteItems("<Navitrel><Items><Item><Type>ShortCut</Type><Name>Script</Name><Path>" + Narrow(script) +
               "</Path></Item></Items></Navitrel>");
    DockProcess dock;
    HWND window = dock.WaitForDock();
    ASSERT_TRUE(window);
    RECT row{};
    HWND bar = DockProcess::BarOf(window);
    // The dock shows before its row is in on a busy machine, and an empty
    // list box still gives row 0 a rectangle.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::SendMessageW(bar, LB_GETCOUNT, 0, 0) == 1; }, 10000));
    ASSERT_NE(::SendMessageW(bar, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row)), LB_ERR);
    testsupport::Click(testsupport::CentreOnScreen(bar, row));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return testsupport::FileExists(marker); }, 20000));
}

// The options sheet opens from the bar's menu, owned by the dock window, and
// "&Done" writes the settings file while the dock stays.
TEST_F(Dock, TheOptionsSheetOpensFromTheMenuOwnedByTheDock) {
    DockProcess dock;
    HWND window = dock.WaitForDock();
    ASSERT_TRUE(window);
    HWND bar = DockProcess::BarOf(window);
    const RECT rc = WindowRect(bar);
    // Below the rows: "Navitrel Options" is two entries down.
    ASSERT_TRUE(docktest::ChooseFromBarMenu(bar, POINT{(rc.left + rc.right) / 2, rc.bottom - 10}, 2));
    HWND sheet = dock.WaitForBox();
    ASSERT_TRUE(sheet);
    const testsupport::ModalBox seen = testsupport::ModalBoxWatcher::Describe(sheet);
    EXPECT_EQ(seen.caption, L"Navitrel Settings");
    EXPECT_EQ(::GetWindow(sheet, GW_OWNER), window);
    ::DeleteFileW(appData_.SettingsFile().c_str());
    EXPECT_TRUE(testsupport::ModalBoxWatcher::ClickButton(sheet, IDOK));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return testsupport::FileExists(appData_.SettingsFile()); }, 5000));
    EXPECT_TRUE(dock.Running());
}

// A file dragged from a folder view onto the dock, as a user drags it: a
// folder window of the test lists a real file, a real mouse drag takes it
// from the folder view across to the dock's bar in the dock's process, and
// OLE drops it on the band there. The bar shows a row for the file and the
// items file written at close holds it. A drag that does not end by itself
// is ended by the watchdog (a drag source waits for the button for ever).
TEST_F(Dock, AFileDroppedFromAFolderViewBecomesARowThatIsSaved) {
    const std::wstring alpha = appData_.Path() + L"\\Alpha";
    const std::wstring folderPath = appData_.Path() + L"\\Folder";
    const std::wstring file = folderPath + L"\\dropped.txt";
    ASSERT_TRUE(::CreateDirectoryW(alpha.c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(folderPath.c_str(), nullptr));
    ASSERT_TRUE(testsupport::WriteFileBytes(file, "dropped"));
    WriteItems("<Navitrel><Items><Item><Type>ShortCut</Type><Name>Alpha</Name><Path>" + Narrow(alpha) +
               "</Path></Item></Items></Navitrel>");
    DockProcess dock;
    HWND window = dock.WaitForDock();
    ASSERT_TRUE(window);
    HWND bar = DockProcess::BarOf(window);
    testsupport::PumpUntil([&] { return docktest::RowTexts(bar).size() == 1u; }, docktest::kWaitMs);
    ASSERT_EQ(docktest::RowTexts(bar).size(), 1u);

    host::FolderWindowOptions options;
    options.loadHelperObjects = false;
    options.folder = folderPath;
    options.bounds = RECT{400, 100, 1000, 600};  // clear of the dock at the left edge
    host::FolderWindow folder;
    ASSERT_TRUE(folder.Open(options));
    ::SetForegroundWindow(folder.Window());
    testsupport::PumpFor(100);
    HWND view = folder.FolderArea();
    ASSERT_EQ(ListView_GetItemCount(view), 1);
    RECT label{};
    ListView_GetItemRect(view, 0, &label, LVIR_LABEL);
    const POINT from = testsupport::CentreOnScreen(view, label);
    RECT client{};
    ::GetClientRect(bar, &client);
    const POINT to = testsupport::ToScreen(bar, POINT{client.right / 2, client.bottom - 8});  // below the rows
    {
        docktest::DragWatchdog watchdog(::GetCurrentThreadId(), to, 10000, 5000, [&] { dock.Terminate(); });
        EXPECT_TRUE(testsupport::RunInputOnThread([&] { testsupport::Drag(from, to, 20, 30); }, 20000));
        watchdog.Disarm();
        ASSERT_FALSE(watchdog.Fired()) << "the drag did not end when the button was released";
    }
    EXPECT_TRUE(testsupport::PumpUntil([&] { return docktest::RowTexts(bar).size() == 2; }, 5000));
    const std::vector<std::wstring> expected = {L"Alpha", L"dropped.txt"};
    EXPECT_EQ(docktest::RowTexts(bar), expected);
    EXPECT_TRUE(testsupport::FileExists(file)) << "the folder keeps its file";
    folder.Close();

    ::PostMessageW(window, WM_CLOSE, 0, 0);
    DWORD exitCode = 99;
    ASSERT_TRUE(dock.WaitForExit(exitCode));
    EXPECT_EQ(exitCode, static_cast<DWORD>(dock::kExitClosed));
    const std::string saved = testsupport::ReadFileBytes(appData_.ItemsFile());
    EXPECT_NE(saved.find("<Path>" + Narrow(file) + "</Path>"), std::string::npos) << saved;
}

// The pointer crossing the dock does not activate it: the window the user
// works in keeps the foreground, and with it the keyboard.
TEST_F(Dock, APointerCrossingTheDockLeavesTheUsersWindowInFront) {
    DockProcess dock;
    HWND window = dock.WaitForDock();
    ASSERT_TRUE(window);
    UniqueHWnd other(::CreateWindowExW(0, L"STATIC", L"in front", WS_POPUP | WS_VISIBLE, 400, 300, 200, 100,
                                       nullptr, nullptr, nullptr, nullptr));
    ::SetForegroundWindow(other.Get());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::GetForegroundWindow() == other.Get(); }, 5000));

    // Over the first row until the bar lights it (hot tracking, the default):
    // the bar has seen the pointer. Then back to the test's window.
    HWND bar = DockProcess::BarOf(window);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::SendMessageW(bar, LB_GETCOUNT, 0, 0) > 0; }, 10000));
    RECT row{};
    ASSERT_NE(::SendMessageW(bar, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row)), LB_ERR);
    const POINT onRow = testsupport::CentreOnScreen(bar, row);
    testsupport::MouseMove(POINT{onRow.x, onRow.y - 2});
    testsupport::MouseMove(onRow);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return ::SendMessageW(bar, LB_GETCURSEL, 0, 0) == 0; }, 5000));
    testsupport::MouseMove(POINT{500, 350});
    EXPECT_FALSE(testsupport::PumpUntil([&] { return ::GetForegroundWindow() != other.Get(); }, 1000))
        << "the foreground went to " << ::GetForegroundWindow();
}

// Brought to the front, the dock gives its bar the keyboard, and the keys
// pressed then reach the bar through the dock's message loop.
TEST_F(Dock, BroughtToTheFrontItGivesTheBarTheKeyboard) {
    DockProcess dock;
    HWND window = dock.WaitForDock();
    ASSERT_TRUE(window);
    HWND bar = DockProcess::BarOf(window);
    UniqueHWnd other(::CreateWindowExW(0, L"STATIC", L"in front", WS_POPUP | WS_VISIBLE, 400, 300, 200, 100,
                                       nullptr, nullptr, nullptr, nullptr));
    ::SetForegroundWindow(other.Get());
    testsupport::PumpFor(100);
    ::SendMessageW(bar, LB_SETCURSEL, WPARAM(-1), 0);

    ::SetForegroundWindow(window);
    const auto barHasTheKeyboard = [&] {
        GUITHREADINFO info{};
        info.cbSize = sizeof(info);
        return ::GetGUIThreadInfo(::GetWindowThreadProcessId(bar, nullptr), &info) && info.hwndFocus == bar;
    };
    EXPECT_TRUE(testsupport::PumpUntil(barHasTheKeyboard, 5000));
    testsupport::PressKey(VK_DOWN);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return ::SendMessageW(bar, LB_GETCURSEL, 0, 0) == 0; }, 5000));
}

// A copy of the dock with a band server beside it whose band refuses the
// dock's site, the band's class not registered: the dock cannot show the bar
// and says so in a box that stays until the user answers it.
TEST_F(Dock, ABandThatCannotBeShownIsExplainedInABoxThatStaysUntilAnswered) {
    const std::wstring folder = testsupport::UniqueTempPath(L"navitrel-dock");
    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring copy = folder + L"\\navitrel-dock.exe";
    ASSERT_TRUE(::CopyFileW(docktest::DockExePath().c_str(), copy.c_str(), TRUE));
    ASSERT_TRUE(::CopyFileW((testsupport::ProgramFolder() + L"\\refusing-band.dll").c_str(),
                            (folder + L"\\navitrel.dll").c_str(), TRUE));
    struct Restore {
        std::wstring folder;
        ~Restore() {
            testsupport::CallNavitrelRegistration(true);
            testsupport::DeleteFolderTree(folder);
        }
    } restore{folder};
    ASSERT_EQ(testsupport::CallNavitrelRegistration(false), S_OK);

    DockProcess dock(copy);
    ASSERT_TRUE(dock.Started());
    HWND box = dock.WaitForBox();
    ASSERT_TRUE(box) << "no box came; the dock is " << (dock.Running() ? "running" : "gone");
    const testsupport::ModalBox seen = testsupport::ModalBoxWatcher::Describe(box);
    EXPECT_EQ(seen.caption, L"Navitrel Dock");
    EXPECT_NE(seen.text.find(L"could not be shown in the dock"), std::wstring::npos) << testing::PrintToString(seen.text);
    // Still there a moment later, and no dock window behind it.
    testsupport::PumpFor(500);
    EXPECT_TRUE(::IsWindowVisible(box));
    EXPECT_FALSE(docktest::FindTopLevelOf(dock.ProcessId(), L"NavitrelDock"));
    EXPECT_TRUE(testsupport::ModalBoxWatcher::ClickButton(box, IDOK));
    DWORD exitCode = 99;
    ASSERT_TRUE(dock.WaitForExit(exitCode));
    EXPECT_EQ(exitCode, static_cast<DWORD>(dock::kExitBarUnavailable));
}

// A remembered monitor name stored with an odd number of bytes and no
// terminator (as another program may write it): the whole characters are
// read and nothing past them; the dock still opens on the primary monitor.
TEST_F(Dock, AnOddLengthMonitorNameIsReadWithoutRunningPastItsEnd) {
    const std::wstring name = L"\\\\.\\NOWHERE";
    std::string bytes(reinterpret_cast<const char*>(name.data()), name.size() * sizeof(wchar_t));
    bytes += 'Z';  // half a character, no terminator
    {
        UniqueHKey key;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, dock::kPlacementKey, 0, nullptr, 0, KEY_WRITE, nullptr,
                                    key.Put(), nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(::RegSetValueExW(key.Get(), dock::kMonitorValue, 0, REG_SZ,
                                   reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size())),
                  ERROR_SUCCESS);
    }
    EXPECT_EQ(dock::LoadDockPlacement().monitor, name);

    DockProcess dock;
    HWND window = dock.WaitForDock();
    ASSERT_TRUE(window);
    EXPECT_EQ(WindowRect(window).left, PrimaryMonitor().left);
}

// The programs' manifests, read from their resources as the loader reads
// them: they run with the user's own rights (asInvoker: no virtualised file
// or registry writes), with common controls 6, aware of each monitor's DPI.
TEST(ProgramManifest, AsInvokerCommonControlsSixAndPerMonitorDpiAwareness) {
    const std::vector<std::string> expected = {
        "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
        "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
        "publicKeyToken=\"6595b64144ccf1df\"",
        "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>",
        "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2, "
        "PerMonitor</dpiAwareness>",
    };
    for (const wchar_t* program : {L"navitrel-dock.exe", L"powerdusk.exe"}) {
        SCOPED_TRACE(Narrow(program));
        UniqueHModule module(::LoadLibraryExW((testsupport::ProgramFolder() + L"\\" + program).c_str(), nullptr,
                                              LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
        ASSERT_TRUE(module);
        HRSRC resource = ::FindResourceW(module.Get(), MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
        ASSERT_TRUE(resource) << "no manifest (type 24, ID 1)";
        HGLOBAL loaded = ::LoadResource(module.Get(), resource);
        ASSERT_TRUE(loaded);
        const std::string manifest(static_cast<const char*>(::LockResource(loaded)),
                                   ::SizeofResource(module.Get(), resource));
        for (const std::string& part : expected) EXPECT_NE(manifest.find(part), std::string::npos) << part;
    }
}
