// The host ends the bar while the user is in the middle of something on it (a
// row being dragged, the item dialog, the options sheet): what the close
// saved is every row in its place, and nothing touches or saves the bar
// afterwards.
#include "BarInputFixture.h"
#include "BarFrame.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace testsupport;

namespace bartest {
namespace {

using Names = std::vector<std::wstring>;

// The Name of every Item of an items file, in order ("" for an Item without
// one: a separator or an empty entry).
Names StoredNames(const std::string& file) {
    Names names;
    for (size_t at = file.find("<Item>"); at != std::string::npos; at = file.find("<Item>", at + 1)) {
        const size_t end = file.find("</Item>", at);
        const std::string item = file.substr(at, end == std::string::npos ? std::string::npos : end - at);
        const size_t name = item.find("<Name>");
        const size_t nameEnd = item.find("</Name>");
        names.push_back(name == std::string::npos || nameEnd == std::string::npos
                            ? L""
                            : std::wstring(item.begin() + name + 6, item.begin() + nameEnd));
    }
    return names;
}

// A top-level window of this process with the caption, once it shows.
HWND WaitForWindow(const wchar_t* className, const wchar_t* caption, DWORD timeoutMs = 10000) {
    const ULONGLONG end = ::GetTickCount64() + timeoutMs;
    while (::GetTickCount64() < end) {
        HWND found = ::FindWindowW(className, caption);
        if (found && ::IsWindowVisible(found)) return found;
        ::Sleep(20);
    }
    return nullptr;
}

bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = 10000) {
    const ULONGLONG end = ::GetTickCount64() + timeoutMs;
    while (!done()) {
        if (::GetTickCount64() >= end) return false;
        ::Sleep(20);
    }
    return true;
}

// Chooses the entry of the bar's open context menu whose text starts with
// prefix, with the keys a user presses (separators are skipped by the menu).
bool ChooseMenuEntry(const std::wstring& prefix) {
    HWND menuWindow = WaitForWindow(L"#32768", nullptr);
    if (!menuWindow) return false;
    auto menu = reinterpret_cast<HMENU>(::SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
    const int count = ::GetMenuItemCount(menu);
    std::vector<WPARAM> keys;
    for (int i = 0; i < count; ++i) {
        if (::GetMenuState(menu, UINT(i), MF_BYPOSITION) & MF_SEPARATOR) continue;
        keys.push_back(VK_DOWN);
        wchar_t text[260] = L"";
        ::GetMenuStringW(menu, UINT(i), text, 260, MF_BYPOSITION);
        if (std::wstring(text).rfind(prefix, 0) != 0) continue;
        keys.push_back(VK_RETURN);
        for (WPARAM key : keys) {
            ::PostMessageW(menuWindow, WM_KEYDOWN, key, 0);
            ::Sleep(30);
        }
        return true;
    }
    ::PostMessageW(menuWindow, WM_KEYDOWN, VK_ESCAPE, 0);
    return false;
}

class BarGone : public BarInput {
public:
    // As the host does when the frame's bar is hidden (ShowBrowserBar):
    // CloseDW, SetSite(null) and release, from the host's own message.
    void EndBandFromHost() { ::PostMessageW(folder_.Window(), host::BarFrame::kCloseRequest, 0, 0); }
    bool BarEnded() const { return !::IsWindow(bar_); }
};

}  // namespace

// The folder window closes (as Alt+F4 closes it) while a row is dragged: the
// file holds every row in its place, the dragged one too, and no empty Item.
TEST_F(BarGone, ClosedWhileARowIsDraggedSavesEveryRowAndNoGap) {
    SetRows({L"Anna", L"Bruno", L"Clara"});
    const POINT from = AtRow(0);
    const POINT to = AtRow(2);
    Names during;
    Input([&] {
        MouseMove(from);
        ::Sleep(30);
        MouseDown(from);
        ::Sleep(30);
        for (int i = 1; i <= 4; ++i) {
            MouseMove(POINT{from.x, from.y + (to.y - from.y) * i / 4});
            ::Sleep(25);
        }
        ::Sleep(150);
        during = Rows();
        ::SendMessageW(folder_.Window(), WM_CLOSE, 0, 0);
        MouseUp(to);
        ::Sleep(30);
    });
    ASSERT_EQ(during.size(), 3u);
    EXPECT_EQ(std::count(during.begin(), during.end(), L"gap"), 1) << "the row was out, the gap in";
    EXPECT_TRUE(BarEnded());
    EXPECT_EQ(StoredNames(ReadFileBytes(appData_.ItemsFile())), (Names{L"Anna", L"Bruno", L"Clara"}));
    EXPECT_EQ(::FindWindowW(L"Static", L"DraggerWindow"), nullptr) << "the drag's picture went with the bar";
}

// The host ends the band while the item dialog (opened from the row's menu)
// is open; OK afterwards changes and saves nothing: the file stays as the
// close wrote it.
TEST_F(BarGone, EndedDuringTheItemDialogOkSavesNothing) {
    SetRows({L"Anna", L"Bruno", L"Clara"});
    const POINT row = AtRow(1);
    std::string atClose;
    bool chosen = false, dialogShown = false, ended = false;
    Input([&] {
        Click(row, MouseButton::Right);
        chosen = ChooseMenuEntry(L"Edit [");
        HWND dialog = WaitForWindow(L"#32770", L"Shortcut Settings");
        dialogShown = dialog != nullptr;
        if (!dialog) return;
        EndBandFromHost();
        ended = WaitUntil([&] { return BarEnded(); });
        atClose = ReadFileBytes(appData_.ItemsFile());
        DWORD_PTR ignored = 0;
        ::SendMessageTimeoutW(::GetDlgItem(dialog, 214), WM_SETTEXT, 0, LPARAM(L"Typed after the close"),
                              SMTO_NORMAL, 5000, &ignored);
        ::PostMessageW(::GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        WaitUntil([&] { return !::IsWindow(dialog); });
    });
    PumpFor(300);
    ASSERT_TRUE(chosen);
    ASSERT_TRUE(dialogShown);
    ASSERT_TRUE(ended);
    EXPECT_EQ(StoredNames(atClose), (Names{L"Anna", L"Bruno", L"Clara"})) << "the close saved the rows";
    EXPECT_EQ(ReadFileBytes(appData_.ItemsFile()), atClose);
}

// The same for the options sheet: "&Done" after the band ended writes no
// settings file.
TEST_F(BarGone, EndedDuringTheOptionsSheetDoneSavesNothing) {
    SetRows({L"Anna", L"Bruno"});
    const POINT row = AtRow(0);
    bool chosen = false, sheetShown = false, ended = false, settingsAtClose = false;
    Input([&] {
        Click(row, MouseButton::Right);
        chosen = ChooseMenuEntry(L"Navitrel Options");
        HWND sheet = WaitForWindow(L"#32770", L"Navitrel Settings");
        sheetShown = sheet != nullptr;
        if (!sheet) return;
        EndBandFromHost();
        ended = WaitUntil([&] { return BarEnded(); });
        // What the close wrote goes: a write after it would bring it back.
        settingsAtClose = ::DeleteFileW(appData_.SettingsFile().c_str()) != FALSE;
        ::PostMessageW(::GetDlgItem(sheet, IDOK), BM_CLICK, 0, 0);
        WaitUntil([&] { return !::IsWindow(sheet); });
    });
    PumpFor(300);
    ASSERT_TRUE(chosen);
    ASSERT_TRUE(sheetShown);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(settingsAtClose) << "the close wrote the settings file";
    EXPECT_FALSE(FileExists(appData_.SettingsFile())) << "nothing was saved after the close";
}

}  // namespace bartest
