// The bar's right-click menu, read back while it is tracked (a second thread
// reads the menu window's HMENU, then answers with keys), and its commands'
// effects on the rows and the files.
#include <windows.h>
#include <shlobj.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "DropFixture.h"
#include "bar/ShellIdListArray.h"
#include "model/ItemList.h"
#include "resources/dialogs.h"

using bandtest::DropFixture;
using bandtest::kDropFolders;

namespace {

// One menu as read back: entry texts ("-" for a separator line) and, for a
// popup entry, its entries.
struct MenuEntry {
    std::wstring text;
    UINT id = 0;
    std::vector<std::wstring> popup;
};

std::vector<MenuEntry> ReadMenu(HMENU menu) {
    std::vector<MenuEntry> entries;
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        MenuEntry entry;
        wchar_t text[260] = L"";
        ::GetMenuStringW(menu, UINT(i), text, 260, MF_BYPOSITION);
        const UINT state = ::GetMenuState(menu, UINT(i), MF_BYPOSITION);
        entry.text = (state & MF_SEPARATOR) && !(state & MF_POPUP) ? L"-" : text;
        entry.id = ::GetMenuItemID(menu, i);
        if (HMENU sub = ::GetSubMenu(menu, i))
            for (const MenuEntry& e : ReadMenu(sub)) entry.popup.push_back(e.text);
        entries.push_back(entry);
    }
    return entries;
}

std::vector<std::wstring> Texts(const std::vector<MenuEntry>& entries) {
    std::vector<std::wstring> texts;
    for (const MenuEntry& e : entries) texts.push_back(e.text);
    return texts;
}

// Keys that choose the entry at index (separators are skipped by the menu).
std::vector<WPARAM> KeysFor(const std::vector<MenuEntry>& entries, size_t index) {
    std::vector<WPARAM> keys;
    for (size_t i = 0; i <= index; ++i)
        if (entries[i].text != L"-") keys.push_back(VK_DOWN);
    keys.push_back(VK_RETURN);
    return keys;
}

size_t IndexOf(const std::vector<MenuEntry>& entries, const std::wstring& text) {
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].text == text) return i;
    return entries.size();
}

// Sends WM_CONTEXTMENU with lParam where (a screen point, or -1, -1 as the
// keyboard asks); meanwhile a second thread waits for the menu, reads it and
// where it stands (into shown, when given), and posts the keys choose() gives
// (Escape when none).
std::vector<MenuEntry> RunMenuAt(HWND bar, LPARAM where,
                                 const std::function<std::vector<WPARAM>(const std::vector<MenuEntry>&)>& choose,
                                 RECT* shown = nullptr) {
    std::vector<MenuEntry> entries;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        HWND menuWindow = nullptr;
        for (int i = 0; i < 500 && !menuWindow; ++i) {
            menuWindow = ::FindWindowW(L"#32768", nullptr);
            if (menuWindow && !::IsWindowVisible(menuWindow)) menuWindow = nullptr;
            if (!menuWindow) ::Sleep(10);
        }
        if (!menuWindow) {
            done = true;
            return;
        }
        if (shown) ::GetWindowRect(menuWindow, shown);
        auto menu = reinterpret_cast<HMENU>(::SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
        entries = ReadMenu(menu);
        std::vector<WPARAM> keys = choose ? choose(entries) : std::vector<WPARAM>();
        if (keys.empty()) keys.push_back(VK_ESCAPE);
        for (WPARAM key : keys) {
            HWND target = ::FindWindowW(L"#32768", nullptr);
            ::PostMessageW(target ? target : menuWindow, WM_KEYDOWN, key, 0);
            ::Sleep(30);
        }
        done = true;
    });
    ::SendMessageW(bar, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(bar), where);
    reader.join();
    testsupport::PumpPending();
    return entries;
}

std::vector<MenuEntry> RunMenu(HWND bar, POINT screen,
                               const std::function<std::vector<WPARAM>(const std::vector<MenuEntry>&)>& choose) {
    return RunMenuAt(bar, MAKELPARAM(screen.x, screen.y), choose);
}

POINT ToPoint(POINTL p) { return POINT{p.x, p.y}; }

const std::vector<std::wstring> kCommonPart = {L"-", L"Navitrel Options", L"Save Current Config.",
                                               L"Load Last Saved Config.", L"-", L"About Navitrel", L"Close Bar"};

std::vector<std::wstring> Joined(std::vector<std::wstring> head) {
    head.insert(head.end(), kCommonPart.begin(), kCommonPart.end());
    return head;
}

class ContextMenu : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(f_.Ready());
        f_.SetRows({Folder(0), L"-", Folder(1)});
        ItemList(f_.Bar()).At(0)->name = L"Docs";
    }
    std::wstring Folder(int i) const { return f_.PathOf(kDropFolders[i]); }

    DropFixture f_;
};

}  // namespace

TEST_F(ContextMenu, AShortcutOffersItsEntriesAndTheShellsMenu) {
    ::SendMessageW(f_.Bar(), LB_SETCURSEL, 2, 0);
    std::vector<MenuEntry> menu = RunMenu(f_.Bar(), ToPoint(f_.PointInRow(0, 0.5)), nullptr);
    std::vector<std::wstring> texts = Texts(menu);
    ASSERT_EQ(texts, Joined({L"Edit [Docs]", L"Remove [Docs] From Bar", L"Add Separator Above [Docs]",
                             L"Add Separator Below [Docs]", L"-", L"[Docs] Default Menu"}));
    EXPECT_FALSE(menu[5].popup.empty()) << "the shell's own entries";
    EXPECT_EQ(menu[0].id, 2u);
    EXPECT_EQ(menu[1].id, 7u);
    EXPECT_EQ(menu[2].id, 4u);
    EXPECT_EQ(menu[3].id, 3u);
    EXPECT_EQ(::SendMessageW(f_.Bar(), LB_GETCURSEL, 0, 0), 2) << "the row hot before is hot again";
    EXPECT_EQ(f_.Band().ContextRow(), 0);
}

TEST_F(ContextMenu, SeparatorsAndEmptySpaceOfferTheirEntries) {
    struct Case {
        const char* where;
        POINT point;
        std::vector<std::wstring> head;
        int contextRow;
    };
    const Case cases[] = {
        {"separator", ToPoint(f_.PointInRow(1, 0.5)), {L"Remove Seperator", L"Add Seperator"}, 1},
        {"below the rows", ToPoint(f_.PointBelowRows()), {L"Add Seperator"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        std::vector<MenuEntry> menu = RunMenu(f_.Bar(), c.point, nullptr);
        EXPECT_EQ(Texts(menu), Joined(c.head));
        EXPECT_EQ(f_.Band().ContextRow(), c.contextRow);
    }
}

// Shift+F10 and the menu key ask for the menu at no point (-1, -1): the menu
// of the selected row, opened at that row; with nothing selected, the menu of
// no row.
TEST_F(ContextMenu, TheKeyboardOpensTheSelectedRowsMenuAtThatRow) {
    const struct {
        const char* name;
        int selected;
        std::wstring first;
        int contextRow;
    } cases[] = {
        {"a shortcut selected", 2, L"Edit [Outbox]", 2},
        {"nothing selected", -1, L"Add Seperator", -1},
    };
    ItemList(f_.Bar()).At(2)->name = L"Outbox";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::SendMessageW(f_.Bar(), LB_SETCURSEL, WPARAM(c.selected), 0);
        RECT shown{};
        std::vector<MenuEntry> menu = RunMenuAt(f_.Bar(), MAKELPARAM(-1, -1), nullptr, &shown);
        ASSERT_FALSE(menu.empty());
        EXPECT_EQ(menu[0].text, c.first);
        EXPECT_EQ(f_.Band().ContextRow(), c.contextRow);
        RECT bar{};
        ::GetWindowRect(f_.Bar(), &bar);
        if (c.selected < 0) continue;
        const POINTL top = f_.PointInRow(c.selected, 0.0);
        const POINTL bottom = f_.PointInRow(c.selected, 1.0);
        EXPECT_GE(shown.top, top.y) << "the menu opens at the row";
        EXPECT_LE(shown.top, bottom.y);
        EXPECT_GE(shown.left, bar.left);
        EXPECT_LT(shown.left, bar.right);
    }
}

TEST_F(ContextMenu, CommandsChangeTheRows) {
    const std::wstring a = Folder(0);
    const std::wstring b = Folder(1);
    struct Case {
        const wchar_t* command;
        int row;  // -1: below the rows
        std::vector<std::wstring> after;
    };
    const Case cases[] = {
        {L"Add Separator Below [Docs]", 0, {a, L"SEPARATOR", L"SEPARATOR", b}},
        {L"Add Separator Above [Docs]", 0, {L"SEPARATOR", a, L"SEPARATOR", b}},
        {L"Add Seperator", 1, {a, L"SEPARATOR", b, L"SEPARATOR"}},
        {L"Add Seperator", -1, {a, L"SEPARATOR", b, L"SEPARATOR"}},
        {L"Remove [Docs] From Bar", 0, {L"SEPARATOR", b}},
        {L"Remove Seperator", 1, {a, b}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        f_.SetRows({a, L"-", b});
        ItemList(f_.Bar()).At(0)->name = L"Docs";
        const POINT at = ToPoint(c.row < 0 ? f_.PointBelowRows() : f_.PointInRow(c.row, 0.5));
        std::wstring wanted = c.command;
        RunMenu(f_.Bar(), at, [&](const std::vector<MenuEntry>& m) { return KeysFor(m, IndexOf(m, wanted)); });
        EXPECT_EQ(f_.RowTargets(), c.after);
    }
}

TEST_F(ContextMenu, SaveAndReloadBringBackTheSavedRows) {
    auto choose = [](const wchar_t* text) {
        std::wstring wanted = text;
        return [wanted](const std::vector<MenuEntry>& m) { return KeysFor(m, IndexOf(m, wanted)); };
    };
    const POINT below = ToPoint(f_.PointBelowRows());
    const std::vector<std::wstring> saved = f_.RowTargets();
    const std::wstring picture = testsupport::TestDataFolder() + L"\\items-picture.ico";
    ItemList(f_.Bar()).At(2)->imagePath = picture;
    f_.Band().Settings().ItemSize = 40;
    RunMenu(f_.Bar(), below, choose(L"Save Current Config."));
    const std::wstring itemsFile = testsupport::ShellAppDataPath() + L"\\Navitrel\\Navitrel - Items.xml";
    EXPECT_TRUE(testsupport::FileExists(itemsFile));

    {
        // Changes made through the bar are written as they happen: these,
        // made behind its back, are what the file does not hold.
        ItemList::Loading notSaved(f_.Band().Items());
        ItemList(f_.Bar(), f_.Band().Settings()).InsertSeparator(-1);
    }
    ItemList(f_.Bar()).At(0)->name = L"Renamed, not saved";
    f_.Band().Settings().ItemSize = 64;
    ASSERT_NE(f_.RowTargets(), saved);
    // Exactly the file's rows, not the file's rows added to the bar's.
    RunMenu(f_.Bar(), below, choose(L"Load Last Saved Config."));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return f_.RowTargets() == saved; }))
        << "the reload brings back the saved rows";
    EXPECT_EQ(f_.RowTargets(), saved);
    ASSERT_EQ(::SendMessageW(f_.Bar(), LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(ItemList(f_.Bar()).At(0)->name, L"Docs");
    EXPECT_EQ(ItemList(f_.Bar()).At(2)->imagePath, picture);
    EXPECT_EQ(f_.Band().Settings().ItemSize, 40);
}

TEST_F(ContextMenu, ReloadWithoutItemsFileLeavesTheBarEmpty) {
    RunMenu(f_.Bar(), ToPoint(f_.PointBelowRows()), [](const std::vector<MenuEntry>& m) {
        return KeysFor(m, IndexOf(m, L"Load Last Saved Config."));
    });
    EXPECT_TRUE(f_.RowTargets().empty());
}

TEST_F(ContextMenu, CloseBarHidesTheBarInThisWindow) {
    RunMenu(f_.Bar(), ToPoint(f_.PointBelowRows()),
            [](const std::vector<MenuEntry>& m) { return KeysFor(m, IndexOf(m, L"Close Bar")); });
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !f_.Folder().Bar().IsOpen(); }, 5000));
}

TEST_F(ContextMenu, AShellEntryReachesTheItem) {
    // The shell's "Copy" entry puts the item on the clipboard.
    ::OpenClipboard(nullptr);
    ::EmptyClipboard();
    ::CloseClipboard();
    std::vector<std::wstring> shellEntries;
    RunMenu(f_.Bar(), ToPoint(f_.PointInRow(0, 0.5)), [&](const std::vector<MenuEntry>& m) {
        const size_t popup = IndexOf(m, L"[Docs] Default Menu");
        std::vector<WPARAM> keys = KeysFor(m, popup);
        keys.back() = VK_RIGHT;  // opens the popup on its first entry
        shellEntries = m[popup].popup;
        size_t copy = 0;
        while (copy < shellEntries.size() && shellEntries[copy] != L"&Copy") ++copy;
        if (copy == shellEntries.size()) return std::vector<WPARAM>{VK_ESCAPE, VK_ESCAPE};
        size_t firstItem = 0;
        while (firstItem < shellEntries.size() && shellEntries[firstItem] == L"-") ++firstItem;
        for (size_t i = firstItem + 1; i <= copy; ++i)
            if (shellEntries[i] != L"-") keys.push_back(VK_DOWN);
        keys.push_back(VK_RETURN);
        return keys;
    });
    ASSERT_NE(std::find(shellEntries.begin(), shellEntries.end(), L"&Copy"), shellEntries.end())
        << "entries of the item menu";
    const UINT format = ::RegisterClipboardFormatW(L"Shell IDList Array");
    EXPECT_TRUE(testsupport::PumpUntil([&] { return ::IsClipboardFormatAvailable(format) != FALSE; }, 3000));
}

// An items file that is there but holds nothing (0 bytes): "Save Current
// Config." writes the bar's rows into it, and "Load Last Saved Config." from
// it leaves the bar without rows.
TEST_F(ContextMenu, AnEmptyItemsFileIsSavedIntoAndReloadsAsNoRows) {
    const std::wstring folder = testsupport::ShellAppDataPath() + L"\\Navitrel";
    const std::wstring itemsFile = folder + L"\\Navitrel - Items.xml";
    auto choose = [](const wchar_t* text) {
        std::wstring wanted = text;
        return [wanted](const std::vector<MenuEntry>& m) { return KeysFor(m, IndexOf(m, wanted)); };
    };
    const POINT below = ToPoint(f_.PointBelowRows());
    const std::vector<std::wstring> rows = f_.RowTargets();
    ASSERT_EQ(rows.size(), 3u);
    struct Case {
        const wchar_t* command;
        std::vector<std::wstring> rowsAfter;
        bool fileHoldsTheRows;
    };
    const Case cases[] = {
        {L"Save Current Config.", rows, true},
        {L"Load Last Saved Config.", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.command)));
        f_.SetRows({Folder(0), L"-", Folder(1)});
        ::CreateDirectoryW(folder.c_str(), nullptr);
        ASSERT_TRUE(testsupport::WriteFileBytes(itemsFile, ""));
        RunMenu(f_.Bar(), below, choose(c.command));
        EXPECT_TRUE(testsupport::PumpUntil([&] { return !f_.Band().ItemsLoading(); }, 10000));
        EXPECT_EQ(f_.RowTargets(), c.rowsAfter);
        if (c.fileHoldsTheRows) {
            EXPECT_EQ(testsupport::ReadFileBytes(itemsFile).rfind("<Navitrel><Items", 0), 0u);
            // Read back, the file gives the rows saved.
            f_.SetRows({});
            RunMenu(f_.Bar(), below, choose(L"Load Last Saved Config."));
            EXPECT_TRUE(testsupport::PumpUntil([&] { return f_.RowTargets() == rows; }, 10000));
            EXPECT_EQ(f_.RowTargets(), rows);
        }
    }
}

namespace {

// The visible menu window (class "#32768") other than except, once one is up.
HWND WaitForMenuWindow(HWND except = nullptr) {
    for (int i = 0; i < 500; ++i) {
        for (HWND w = ::FindWindowExW(nullptr, nullptr, L"#32768", nullptr); w;
             w = ::FindWindowExW(nullptr, w, L"#32768", nullptr))
            if (w != except && ::IsWindowVisible(w)) return w;
        ::Sleep(10);
    }
    return nullptr;
}

// A real click (SendInput) on the entry at index of the menu shown in window.
void ClickMenuEntry(HWND window, int index) {
    HMENU menu = reinterpret_cast<HMENU>(::SendMessageW(window, MN_GETHMENU, 0, 0));
    RECT entry{};
    if (!::GetMenuItemRect(nullptr, menu, UINT(index), &entry)) {
        ADD_FAILURE() << "no place for menu entry " << index;
        return;
    }
    const POINT at{(entry.left + entry.right) / 2, (entry.top + entry.bottom) / 2};
    testsupport::MouseMove(at);
    ::Sleep(50);
    testsupport::Click(at);
}

// A real right click at a screen point, then real clicks through its menu:
// on the entry named entry, and when submenuEntry is given, in the submenu
// that entry opens, on the entry so named. Sent from a second thread while
// this thread pumps and runs the menu and whatever the entry opens. The
// entries of the menu, and of that submenu as it was filled when it opened.
struct MenuRun {
    std::vector<MenuEntry> entries;
    std::vector<MenuEntry> submenu;
};
MenuRun RightClickMenu(POINT screen, const std::wstring& entry, const std::wstring& submenuEntry = L"") {
    MenuRun run;
    const bool ran = testsupport::RunInputOnThread(
        [&] {
            testsupport::Click(screen, testsupport::MouseButton::Right);
            HWND menuWindow = WaitForMenuWindow();
            if (!menuWindow) return;
            run.entries = ReadMenu(reinterpret_cast<HMENU>(::SendMessageW(menuWindow, MN_GETHMENU, 0, 0)));
            const size_t index = IndexOf(run.entries, entry);
            if (index == run.entries.size()) {
                ::PostMessageW(menuWindow, WM_KEYDOWN, VK_ESCAPE, 0);
                return;
            }
            ClickMenuEntry(menuWindow, int(index));
            if (submenuEntry.empty()) return;
            HWND subWindow = WaitForMenuWindow(menuWindow);
            if (!subWindow) {
                ::PostMessageW(menuWindow, WM_KEYDOWN, VK_ESCAPE, 0);
                return;
            }
            run.submenu = ReadMenu(reinterpret_cast<HMENU>(::SendMessageW(subWindow, MN_GETHMENU, 0, 0)));
            const size_t subIndex = IndexOf(run.submenu, submenuEntry);
            if (subIndex == run.submenu.size()) {
                ::PostMessageW(subWindow, WM_KEYDOWN, VK_ESCAPE, 0);
                ::Sleep(30);
                ::PostMessageW(menuWindow, WM_KEYDOWN, VK_ESCAPE, 0);
                return;
            }
            ClickMenuEntry(subWindow, int(subIndex));
        },
        30000);
    EXPECT_TRUE(ran) << "the menu and what it opened ended";
    testsupport::PumpPending();
    return run;
}

std::wstring ControlText(HWND dialog, int id) {
    wchar_t text[MAX_PATH] = L"";
    ::GetDlgItemTextW(dialog, id, text, MAX_PATH);
    return text;
}

}  // namespace

// A real right click on the third row, then an entry of its menu: each opens
// what it names, for that row.
TEST_F(ContextMenu, ARealRightClickOpensWhatItsEntriesNameForThatRow) {
    f_.SetRows({Folder(0), L"-", Folder(1)});
    ItemList(f_.Bar()).At(0)->name = L"Docs";
    ItemList(f_.Bar()).At(2)->name = L"Mail";
    struct Case {
        const wchar_t* entry;
        int cancelButton;  // how the window it opens is closed
        const wchar_t* caption;
        bool showsTheRow;  // the item dialog shows the row's name and target
    };
    const Case cases[] = {
        {L"Edit [Mail]", IDCANCEL, L"Shortcut Settings", true},
        {L"About Navitrel", IDOK, L"About Navitrel", false},
        {L"Navitrel Options", IDCANCEL, L"Navitrel Settings", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.entry)));
        std::wstring name, path;
        testsupport::ModalBoxWatcher watcher([&](const testsupport::ModalBox& box) {
            name = ControlText(box.hwnd, IDC_ITEM_NAME);
            path = ControlText(box.hwnd, IDC_ITEM_PATH);
            return testsupport::ModalBoxWatcher::ClickButton(box.hwnd, c.cancelButton);
        });
        RECT row{};
        ::SendMessageW(f_.Bar(), LB_GETITEMRECT, 2, LPARAM(&row));
        const MenuRun run = RightClickMenu(testsupport::CentreOnScreen(f_.Bar(), row), c.entry);
        ASSERT_LT(IndexOf(run.entries, c.entry), run.entries.size()) << "the row's menu offers the entry";
        watcher.Stop();
        ASSERT_EQ(watcher.Count(), 1u) << "one window opened";
        EXPECT_EQ(watcher.Last().caption, c.caption);
        if (c.showsTheRow) {
            EXPECT_EQ(name, L"Mail");
            EXPECT_EQ(path, Folder(1));
        }
        EXPECT_EQ(f_.Band().ContextRow(), 2);
        EXPECT_EQ(f_.RowTargets(), (std::vector<std::wstring>{Folder(0), L"SEPARATOR", Folder(1)}));
    }
}

// The shell's "&Copy" from the row's own menu, reached by a real right click,
// puts that row's target on the clipboard.
TEST_F(ContextMenu, TheShellsCopyPutsThatRowsTargetOnTheClipboard) {
    f_.SetRows({Folder(0), L"-", Folder(1)});
    ItemList(f_.Bar()).At(2)->name = L"Mail";
    ::OpenClipboard(nullptr);
    ::EmptyClipboard();
    ::CloseClipboard();
    RECT row{};
    ::SendMessageW(f_.Bar(), LB_GETITEMRECT, 2, LPARAM(&row));
    const MenuRun run = RightClickMenu(testsupport::CentreOnScreen(f_.Bar(), row), L"[Mail] Default Menu", L"&Copy");
    ASSERT_LT(IndexOf(run.submenu, L"&Copy"), run.submenu.size()) << "entries of the item menu";
    std::vector<ShellPidl> copied;
    EXPECT_TRUE(testsupport::PumpUntil(
        [&] {
            ComPtr<IDataObject> data;
            copied.clear();
            return SUCCEEDED(::OleGetClipboard(data.Put())) &&
                   ReadShellItems(data.Get(), copied) == ShellItemsResult::Read && !copied.empty();
        },
        5000));
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied[0].ParsingName(), Folder(1)) << "the clipboard holds the clicked row's target";
}
