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
#include "model/ItemList.h"

using bandtest::DropFixture;
using bandtest::kDropFolders;

namespace {

// One menu as read back: entry texts ("-" for a separator line) and, for a
// popup entry, its entries.
struct MenuEntry {
    std::wstring text;
    // Command ID from GetMenuItemID, which gives -1 (as UINT, 0xFFFFFFFF) for an entry that opens
    // a submenu.
    UINT id = 0;
    // Texts of the submenu's entries, one level deep: ReadMenu recurses into deeper popups, but
    // only their first-level texts are kept here.
    std::vector<std::wstring> popup;
};

// Reads the menu by position, so the entries come back in the order the menu shows them.
std::vector<MenuEntry> ReadMenu(HMENU menu) {
    std::vector<MenuEntry> entries;
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        MenuEntry entry;
        // A text longer than 259 characters comes back truncated; a separator leaves the buffer
        // empty.
        wchar_t text[260] = L"";
        ::GetMenuStringW(menu, UINT(i), text, 260, MF_BYPOSITION);
        const UINT state = ::GetMenuState(menu, UINT(i), MF_BYPOSITION);
        // For a popup entry GetMenuState puts the submenu's item count in the byte above the
        // flags. That byte can set the MF_SEPARATOR bit: a popup of 8 entries gives 0x0810, with 8
        // << 8 = 0x800. Checking MF_POPUP keeps such an entry from reading as "-".
        entry.text = (state & MF_SEPARATOR) && !(state & MF_POPUP) ? L"-" : text;
        entry.id = ::GetMenuItemID(menu, i);
        // GetSubMenu gives null for an entry that opens no submenu.
        if (HMENU sub = ::GetSubMenu(menu, i))
            for (const MenuEntry& e : ReadMenu(sub)) entry.popup.push_back(e.text);
        entries.push_back(entry);
    }
    return entries;
}

// Flattens a menu to its texts, so whole menus compare with a single EXPECT_EQ.
std::vector<std::wstring> Texts(const std::vector<MenuEntry>& entries) {
    std::vector<std::wstring> texts;
    for (const MenuEntry& e : entries) texts.push_back(e.text);
    return texts;
}

// Keys that choose the entry at index (separators are skipped by the menu).
std::vector<WPARAM> KeysFor(const std::vector<MenuEntry>& entries, size_t index) {
    std::vector<WPARAM> keys;
    // The first Down highlights the first selectable entry, so reaching an entry takes one Down
    // for each non-separator entry up to and including it. For example, {"A", "-", "B"} with index
    // 2 gives Down, Down, Return.
    for (size_t i = 0; i <= index; ++i)
        if (entries[i].text != L"-") keys.push_back(VK_DOWN);
    keys.push_back(VK_RETURN);
    return keys;
}

// The first exact match wins; when no entry has that text, the result is entries.size().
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
    // The menu is tracked inside the SendMessageW below, which returns only once the menu closes.
    // So the menu must be read, and keys posted to it, from another thread.
    std::thread reader([&] {
        HWND menuWindow = nullptr;
        // Polls up to 500 times, 10 ms apart (about 5 s). Only a visible menu window counts.
        for (int i = 0; i < 500 && !menuWindow; ++i) {
            menuWindow = ::FindWindowW(L"#32768", nullptr);
            if (menuWindow && !::IsWindowVisible(menuWindow)) menuWindow = nullptr;
            if (!menuWindow) ::Sleep(10);
        }
        // When no menu appears, entries stay empty and no keys are sent, so the caller gets an
        // empty vector.
        if (!menuWindow) {
            done = true;
            return;
        }
        if (shown) ::GetWindowRect(menuWindow, shown);
        // MN_GETHMENU asks the menu window for the HMENU it shows.
        auto menu = reinterpret_cast<HMENU>(::SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
        entries = ReadMenu(menu);
        // A null choose, or one that gives no keys, closes the menu with Escape.
        std::vector<WPARAM> keys = choose ? choose(entries) : std::vector<WPARAM>();
        if (keys.empty()) keys.push_back(VK_ESCAPE);
        for (WPARAM key : keys) {
            // The menu window is looked up again before each key, because a submenu opened by an
            // earlier key brings up another menu window. The first window found is the fallback.
            HWND target = ::FindWindowW(L"#32768", nullptr);
            ::PostMessageW(target ? target : menuWindow, WM_KEYDOWN, key, 0);
            ::Sleep(30);
        }
        done = true;
    });
    ::SendMessageW(bar, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(bar), where);
    // The thread holds entries, choose and shown by reference, so it must finish before they go
    // out of scope.
    reader.join();
    // Lets messages queued while the menu ran (such as those of the chosen command) be handled
    // before the caller checks their effects.
    testsupport::PumpPending();
    return entries;
}

std::vector<MenuEntry> RunMenu(HWND bar, POINT screen,
                               const std::function<std::vector<WPARAM>(const std::vector<MenuEntry>&)>& choose) {
    // MAKELPARAM keeps the low 16 bits of each coordinate.
    return RunMenuAt(bar, MAKELPARAM(screen.x, screen.y), choose);
}

POINT ToPoint(POINTL p) { return POINT{p.x, p.y}; }

// The entries that every menu checked here ends with, after its row-specific head.
const std::vector<std::wstring> kCommonPart = {L"-", L"Navitrel Options", L"Save Current Config.",
                                               L"Load Last Saved Config.", L"-", L"About Navitrel", L"Close Bar"};

std::vector<std::wstring> Joined(std::vector<std::wstring> head) {
    head.insert(head.end(), kCommonPart.begin(), kCommonPart.end());
    return head;
}

class ContextMenu : public ::testing::Test {
protected:
    // The rows are a folder shortcut, a separator and another folder shortcut. Row 0 is renamed so
    // the menu texts quote "Docs" in brackets.
    void SetUp() override {
        ASSERT_TRUE(f_.Ready());
        f_.SetRows({Folder(0), L"-", Folder(1)});
        ItemAt(f_.Bar(), 0)->name = L"Docs";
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
    // Entry 5 is "[Docs] Default Menu", the popup holding the shell's own entries for the item.
    EXPECT_FALSE(menu[5].popup.empty()) << "the shell's own entries";
    EXPECT_EQ(menu[0].id, 2u);
    EXPECT_EQ(menu[1].id, 7u);
    EXPECT_EQ(menu[2].id, 4u);
    EXPECT_EQ(menu[3].id, 3u);
    EXPECT_EQ(::SendMessageW(f_.Bar(), LB_GETCURSEL, 0, 0), 2) << "the row hot before is hot again";
    // ContextRow names the row the menu was opened for: the clicked row, not the selected one.
    EXPECT_EQ(f_.Band().ContextRow, 0);
}

TEST_F(ContextMenu, SeparatorsAndEmptySpaceOfferTheirEntries) {
    struct Case {
        const char* where;
        POINT point;
        std::vector<std::wstring> head;
        int contextRow;
    };
    // A click on a separator offers to remove it; a click below the rows has no row, so ContextRow
    // is -1.
    const Case cases[] = {
        {"separator", ToPoint(f_.PointInRow(1, 0.5)), {L"Remove Seperator", L"Add Seperator"}, 1},
        {"below the rows", ToPoint(f_.PointBelowRows()), {L"Add Seperator"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        std::vector<MenuEntry> menu = RunMenu(f_.Bar(), c.point, nullptr);
        EXPECT_EQ(Texts(menu), Joined(c.head));
        EXPECT_EQ(f_.Band().ContextRow, c.contextRow);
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
    // Row 2 gets a known name so that its expected first entry can be spelled out.
    ItemAt(f_.Bar(), 2)->name = L"Outbox";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::SendMessageW(f_.Bar(), LB_SETCURSEL, WPARAM(c.selected), 0);
        RECT shown{};
        // MAKELPARAM(-1, -1) gives 0xFFFFFFFF, the lParam that WM_CONTEXTMENU carries when the
        // keyboard asks for the menu.
        std::vector<MenuEntry> menu = RunMenuAt(f_.Bar(), MAKELPARAM(-1, -1), nullptr, &shown);
        ASSERT_FALSE(menu.empty());
        EXPECT_EQ(menu[0].text, c.first);
        EXPECT_EQ(f_.Band().ContextRow, c.contextRow);
        RECT bar{};
        ::GetWindowRect(f_.Bar(), &bar);
        // With nothing selected there is no row to place the menu against.
        if (c.selected < 0) continue;
        const POINTL top = f_.PointInRow(c.selected, 0.0);
        const POINTL bottom = f_.PointInRow(c.selected, 1.0);
        // The menu's top edge must fall within the row's height, and its left edge within the
        // bar's width.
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
    // "Add Seperator" gives the same rows whether it comes from the separator row or from below
    // the rows: a separator appended at the end.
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
        // Every case starts again from the same three rows, since the previous command changed
        // them.
        f_.SetRows({a, L"-", b});
        ItemAt(f_.Bar(), 0)->name = L"Docs";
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
    // Both the image path and the item size are changed before the save, so the reload can be seen
    // to bring them back.
    const std::vector<std::wstring> saved = f_.RowTargets();
    const std::wstring picture = testsupport::TestDataFolder() + L"\\items-picture.ico";
    ItemAt(f_.Bar(), 2)->imagePath = picture;
    f_.Band().Settings().ItemSize = 40;
    RunMenu(f_.Bar(), below, choose(L"Save Current Config."));
    const std::wstring itemsFile = testsupport::ShellAppDataPath() + L"\\Navitrel\\Navitrel - Items.xml";
    EXPECT_TRUE(testsupport::FileExists(itemsFile));

    // Changes made after the save must all be undone by the reload.
    RunMenu(f_.Bar(), below, choose(L"Add Seperator"));
    ItemAt(f_.Bar(), 0)->name = L"Renamed, not saved";
    f_.Band().Settings().ItemSize = 64;
    // Without this difference, the equality checked after the reload would prove nothing.
    ASSERT_NE(f_.RowTargets(), saved);
    // Exactly the file's rows, not the file's rows added to the bar's.
    RunMenu(f_.Bar(), below, choose(L"Load Last Saved Config."));
    // The reload may finish after the menu returns, so the rows are polled.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return f_.RowTargets() == saved; }))
        << "the reload brings back the saved rows";
    EXPECT_EQ(f_.RowTargets(), saved);
    // Three rows means the file's rows replaced the bar's rows rather than being added to them.
    ASSERT_EQ(::SendMessageW(f_.Bar(), LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(ItemAt(f_.Bar(), 0)->name, L"Docs");
    EXPECT_EQ(ItemAt(f_.Bar(), 2)->imagePath, picture);
    EXPECT_EQ(f_.Band().Settings().ItemSize, 40);
}

TEST_F(ContextMenu, ReloadWithoutItemsFileLeavesTheBarEmpty) {
    // No save is made in this test, so the reload has no items file to read.
    RunMenu(f_.Bar(), ToPoint(f_.PointBelowRows()), [](const std::vector<MenuEntry>& m) {
        return KeysFor(m, IndexOf(m, L"Load Last Saved Config."));
    });
    EXPECT_TRUE(f_.RowTargets().empty());
}

TEST_F(ContextMenu, CloseBarHidesTheBarInThisWindow) {
    RunMenu(f_.Bar(), ToPoint(f_.PointBelowRows()),
            [](const std::vector<MenuEntry>& m) { return KeysFor(m, IndexOf(m, L"Close Bar")); });
    // Closing the bar happens in the host after the menu returns; this waits up to 5 s for it.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !f_.Folder().Bar().IsOpen(); }, 5000));
}

TEST_F(ContextMenu, AShellEntryReachesTheItem) {
    // The shell's "Copy" entry puts the item on the clipboard.
    ::OpenClipboard(nullptr);
    ::EmptyClipboard();
    ::CloseClipboard();
    // Filled by the key chooser on the reader thread and read after RunMenu has joined it.
    std::vector<std::wstring> shellEntries;
    RunMenu(f_.Bar(), ToPoint(f_.PointInRow(0, 0.5)), [&](const std::vector<MenuEntry>& m) {
        const size_t popup = IndexOf(m, L"[Docs] Default Menu");
        std::vector<WPARAM> keys = KeysFor(m, popup);
        // Right opens the popup with its first selectable entry highlighted, where Return would
        // have been sent.
        keys.back() = VK_RIGHT;  // opens the popup on its first entry
        shellEntries = m[popup].popup;
        size_t copy = 0;
        while (copy < shellEntries.size() && shellEntries[copy] != L"&Copy") ++copy;
        // Without a "&Copy" entry the menu is just closed, and the assert below reports the
        // missing entry.
        if (copy == shellEntries.size()) return std::vector<WPARAM>{VK_ESCAPE, VK_ESCAPE};
        size_t firstItem = 0;
        while (firstItem < shellEntries.size() && shellEntries[firstItem] == L"-") ++firstItem;
        // One Down for each selectable entry after the first, up to "&Copy". For example, {"-",
        // "Open", "-", "&Copy"} gives firstItem 1, and i = 3 adds the single Down.
        for (size_t i = firstItem + 1; i <= copy; ++i)
            if (shellEntries[i] != L"-") keys.push_back(VK_DOWN);
        keys.push_back(VK_RETURN);
        return keys;
    });
    ASSERT_NE(std::find(shellEntries.begin(), shellEntries.end(), L"&Copy"), shellEntries.end())
        << "entries of the item menu";
    // The clipboard was emptied first, so the shell's item-list format can appear only because of
    // the Copy.
    const UINT format = ::RegisterClipboardFormatW(L"Shell IDList Array");
    EXPECT_TRUE(testsupport::PumpUntil([&] { return ::IsClipboardFormatAvailable(format) != FALSE; }, 3000));
}
