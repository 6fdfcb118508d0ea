// The options sheet as a user meets it: opened from the bar, its tabs and its
// one button, and how Done and the close box treat the settings file.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OptionsSheetTesting.h"
#include "UiTesting.h"
#include "model/BarSettings.h"
#include "model/TooltipSettings.h"
#include "persist/SettingsFile.h"
#include "resources/options_ids.h"

using namespace uitest;

namespace {
// Any path whose attributes can be read counts as present, so a folder with that name also counts.
bool FileExists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A control of the sheet is shown: it exists and is visible.
bool Shown(HWND sheet, int id) {
    // GetDlgItem searches only the sheet's direct children, so this finds the sheet's own buttons
    // and not the controls inside a page.
    HWND control = ::GetDlgItem(sheet, id);
    return control && ::IsWindowVisible(control);
}
}  // namespace

TEST(OptionsSheet, OpensOnGeneralWithOneDoneButtonInTheCorner) {
    OptionsSheetFixture f;
    ASSERT_TRUE(f.Ready());
    std::wstring caption, doneText;
    std::vector<std::wstring> tabs;
    int current = -1;
    // Each flag starts at the value its expectation rejects, so a driver that never runs, or stops
    // early, fails the test instead of passing it silently.
    bool cancel = true, apply = true, help = true, contextHelp = true, fileBeforeDone = true;
    RECT done{}, client{};
    HWND generalPage = nullptr, firstPage = nullptr;
    // Everything is read on the second thread while the sheet is open and copied into locals,
    // because the sheet is destroyed before the expectations run.
    f.RunSheet([&](SheetDriver& s) {
        HWND sheet = s.Sheet();
        caption = TextOf(sheet);
        // The current tab and the tab labels come from the sheet's tab control, not from the page
        // windows.
        HWND tab = reinterpret_cast<HWND>(::SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
        current = static_cast<int>(::SendMessageW(tab, TCM_GETCURSEL, 0, 0));
        firstPage = reinterpret_cast<HWND>(::SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
        const int count = static_cast<int>(::SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            // A label longer than 63 characters is cut short here and then fails the comparison;
            // it does not overflow.
            wchar_t text[64] = L"";
            TCITEMW item{};
            item.mask = TCIF_TEXT;
            item.pszText = text;
            item.cchTextMax = 64;
            ::SendMessageW(tab, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
            tabs.push_back(text);
        }
        // The first page counts as General only if it holds IDC_GENERAL_FRAME; otherwise this
        // stays null and the EXPECT_NE fails.
        generalPage = firstPage && ::GetDlgItem(firstPage, IDC_GENERAL_FRAME) ? firstPage : nullptr;
        // Done's rectangle is in screen coordinates; MapWindowPoints treats the RECT as two POINTs
        // and moves both corners into the sheet's client space, so it can be compared with
        // GetClientRect.
        HWND ok = ::GetDlgItem(sheet, IDOK);
        doneText = TextOf(ok);
        ::GetWindowRect(ok, &done);
        ::MapWindowPoints(nullptr, sheet, reinterpret_cast<POINT*>(&done), 2);
        ::GetClientRect(sheet, &client);
        cancel = Shown(sheet, IDCANCEL);
        apply = Shown(sheet, 0x3021);  // the sheets' Apply button
        help = Shown(sheet, IDHELP);
        // The "?" caption button is an extended style of the sheet, not a child control, so it is
        // checked on the window style.
        contextHelp = (::GetWindowLongW(sheet, GWL_EXSTYLE) & WS_EX_CONTEXTHELP) != 0;
        // This is read before Done, so the later check shows that Done created the file and the
        // fixture did not.
        fileBeforeDone = FileExists(f.AppData().SettingsFile());
        s.Done();
    });
    EXPECT_EQ(caption, L"Navitrel Settings");
    EXPECT_EQ(tabs, (std::vector<std::wstring>{L"General", L"Items", L"Separators", L"Tooltips"}));
    EXPECT_EQ(current, 0);
    EXPECT_NE(generalPage, nullptr) << "the first page is the General page";
    EXPECT_EQ(doneText, L"&Done");
    // The button's bottom-right corner sits 2 pixels inside the client area's corner; for example,
    // a client area 400 wide needs done.right == 398.
    EXPECT_EQ(done.right, client.right - 2);
    EXPECT_EQ(done.bottom, client.bottom - 2);
    EXPECT_FALSE(cancel);
    EXPECT_FALSE(apply);
    EXPECT_FALSE(help);
    EXPECT_FALSE(contextHelp);
    // Done without a change still writes the settings file.
    EXPECT_FALSE(fileBeforeDone);
    EXPECT_TRUE(FileExists(f.AppData().SettingsFile()));
}

TEST(OptionsSheet, DoneWritesWhatTheBarHolds) {
    OptionsSheetFixture f;
    ASSERT_TRUE(f.Ready());
    f.RunSheet([&](SheetDriver& s) {
        // Page indices follow the tab order checked above: 0 General, 2 Separators, 3 Tooltips.
        s.Slide(2, IDC_SEPARATORS_WIDTH, 40);
        s.Type(3, IDC_TOOLTIPS_HOVER, L"300");
        s.Type(0, IDC_GENERAL_CAPTION, L"100% mine");
        s.Done();
    });
    BarSettings read;
    TooltipSettings tooltip;
    SettingsFileBar parts;
    parts.settings = &read;
    parts.tooltip = &tooltip;
    // The reload needs frame and close-button callbacks, so these are stubs; only the settings and
    // tooltip fields read from the file are checked.
    parts.getFrameStyle = [] { return 0; };
    parts.setFrameStyle = [](int) {};
    parts.showCloseButton = [](BOOL, BOOL) { return TRUE; };
    LoadSettingsFile(parts);
    EXPECT_EQ(read.LineWidth, 40u);
    EXPECT_EQ(tooltip.HoverTime, 300u);
    EXPECT_STREQ(read.TitleBarCaption, L"100% mine");
}

TEST(OptionsSheet, CloseBoxKeepsTheChangeOnTheBarAndWritesNothing) {
    OptionsSheetFixture f;
    ASSERT_TRUE(f.Ready());
    f.RunSheet([&](SheetDriver& s) {
        s.Slide(2, IDC_SEPARATORS_THICKNESS, 10);
        s.CloseBox();
    });
    // The close box leaves the slider's change on the running band and writes no settings file.
    EXPECT_EQ(f.Band().Settings().LineThickness, 10u);
    EXPECT_FALSE(FileExists(f.AppData().SettingsFile()));
}
