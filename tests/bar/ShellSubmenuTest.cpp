// The shell's own menu of a row's item, reached by a real right click: a
// submenu of it ("Send to", "Open with" and the like) is filled by the
// shell's menu when it opens, which it can only do when the bar hands it the
// menu messages while the menu is tracked.
#include <windows.h>
#include <shlobj.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DropFixture.h"
#include "model/ItemList.h"
#include "support/ComPtr.h"

using bandtest::DropFixture;

namespace {

HMENU MenuOf(HWND window) { return reinterpret_cast<HMENU>(::SendMessageW(window, MN_GETHMENU, 0, 0)); }

// The visible menu windows (class "#32768"), in no particular order.
std::vector<HWND> MenuWindows() {
    std::vector<HWND> windows;
    for (HWND w = ::FindWindowExW(nullptr, nullptr, L"#32768", nullptr); w;
         w = ::FindWindowExW(nullptr, w, L"#32768", nullptr))
        if (::IsWindowVisible(w)) windows.push_back(w);
    return windows;
}

// A visible menu window other than those in open, once one is up; null
// after five seconds.
HWND WaitForNewMenuWindow(const std::vector<HWND>& open) {
    for (int i = 0; i < 500; ++i) {
        for (HWND w : MenuWindows()) {
            bool known = false;
            for (HWND o : open) known = known || o == w;
            if (!known) return w;
        }
        ::Sleep(10);
    }
    return nullptr;
}

std::wstring EntryText(HMENU menu, int index) {
    wchar_t text[260] = L"";
    ::GetMenuStringW(menu, UINT(index), text, 260, MF_BYPOSITION);
    return text;
}

int IndexOf(HMENU menu, const std::wstring& text) {
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i)
        if (EntryText(menu, i) == text) return i;
    return -1;
}

// The first entry that opens a submenu, or -1.
int FirstSubmenuEntry(HMENU menu) {
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i)
        if (::GetSubMenu(menu, i)) return i;
    return -1;
}

// A real click (SendInput) on the entry at index of menu, shown on screen.
bool ClickEntry(HMENU menu, int index) {
    RECT entry{};
    if (!::GetMenuItemRect(nullptr, menu, UINT(index), &entry)) return false;
    const POINT at{(entry.left + entry.right) / 2, (entry.top + entry.bottom) / 2};
    testsupport::MouseMove(at);
    ::Sleep(50);
    testsupport::Click(at);
    return true;
}

// Escape, once per menu level, until no menu is shown.
void CloseMenus() {
    for (int i = 0; i < 8; ++i) {
        const std::vector<HWND> open = MenuWindows();
        if (open.empty()) return;
        ::PostMessageW(open.front(), WM_KEYDOWN, VK_ESCAPE, 0);
        ::Sleep(100);
    }
}

// What a right click on a row showed: whether the shell's menu of its item
// opened, the first submenu in it (its entry's text) and how many entries
// that submenu held once it was open (-1: it did not open).
struct SubmenuRun {
    bool shellMenuOpened = false;
    std::wstring submenu;
    int entries = -1;
};

// A real right click at row, then real clicks: on the entry caption (the
// shell's menu of the row's item) and on the first submenu in that menu.
SubmenuRun OpenFirstShellSubmenu(POINT row, const std::wstring& caption) {
    SubmenuRun run;
    const bool ended = testsupport::RunInputOnThread(
        [&] {
            testsupport::Click(row, testsupport::MouseButton::Right);
            HWND barMenu = WaitForNewMenuWindow({});
            if (!barMenu) return;
            const int shell = IndexOf(MenuOf(barMenu), caption);
            if (shell >= 0 && ClickEntry(MenuOf(barMenu), shell)) {
                HWND shellMenu = WaitForNewMenuWindow({barMenu});
                run.shellMenuOpened = shellMenu != nullptr;
                const int sub = shellMenu ? FirstSubmenuEntry(MenuOf(shellMenu)) : -1;
                if (sub >= 0) {
                    run.submenu = EntryText(MenuOf(shellMenu), sub);
                    if (ClickEntry(MenuOf(shellMenu), sub)) {
                        // Filled (or not) before it is shown.
                        if (HWND subMenu = WaitForNewMenuWindow({barMenu, shellMenu}))
                            run.entries = ::GetMenuItemCount(MenuOf(subMenu));
                    }
                }
            }
            CloseMenus();
        },
        30000);
    EXPECT_TRUE(ended) << "the menus closed";
    testsupport::PumpPending();
    return run;
}

// A shortcut file (.lnk) at link to target.
bool WriteShortcutFile(const std::wstring& link, const std::wstring& target) {
    ComPtr<IShellLinkW> shortcut;
    if (FAILED(shortcut.CoCreate(CLSID_ShellLink, CLSCTX_INPROC_SERVER))) return false;
    shortcut->SetPath(target.c_str());
    ComPtr<IPersistFile> file;
    return SUCCEEDED(shortcut.As(file)) && SUCCEEDED(file->Save(link.c_str(), TRUE));
}

}  // namespace

// Items of several kinds, each the one row of the bar in turn: every one's
// shell menu opens from the bar's menu; every submenu found in one is filled
// when it opens. Where the shell offers no submenu for any of them (Wine's
// item menus have none), there is nothing to check and the test says so.
TEST(ShellSubmenus, ASubmenuOfTheShellsMenuIsFilledWhenItOpens) {
    DropFixture f;
    ASSERT_TRUE(f.Ready());
    ASSERT_TRUE(WriteShortcutFile(f.PathOf(L"one.lnk"), f.PathOf(L"one.txt")));
    const struct {
        const char* kind;
        std::wstring path;
    } items[] = {
        {"a folder", f.PathOf(bandtest::kDropFolders[0])},
        {"a text file", f.PathOf(bandtest::kDropFiles[0])},
        {"a shortcut file", f.PathOf(L"one.lnk")},
        {"the computer", L"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}"},
        {"the recycle bin", L"::{645FF040-5081-101B-9F08-00AA002F954E}"},
    };
    std::string tried;
    int submenus = 0;
    for (const auto& item : items) {
        SCOPED_TRACE(item.kind);
        f.SetRows({item.path});
        if (::SendMessageW(f.Bar(), LB_GETCOUNT, 0, 0) != 1) {
            tried += std::string(tried.empty() ? "" : ", ") + item.kind + " (no shell item here)";
            continue;
        }
        ItemList(f.Bar()).At(0)->name = L"Item";
        const POINTL at = f.PointInRow(0, 0.5);
        const SubmenuRun run = OpenFirstShellSubmenu(POINT{at.x, at.y}, L"[Item] Default Menu");
        EXPECT_TRUE(run.shellMenuOpened) << "the shell's menu of the row's item";
        tried += std::string(tried.empty() ? "" : ", ") + item.kind;
        if (run.submenu.empty()) continue;
        ++submenus;
        EXPECT_GT(run.entries, 0) << "the submenu " << testing::PrintToString(run.submenu)
                                  << " was empty when it opened";
    }
    if (submenus == 0)
        GTEST_SKIP() << "the shell's menus offer no submenu here (tried " << tried << ")";
}
