// The options sheet from the keyboard: Tab goes through every page in the
// order of its layout, every colour button has a name a screen reader reads,
// and Enter or Space on a colour button opens its palette instead of ending
// the sheet.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OptionsSheetTesting.h"
#include "UiTesting.h"
#include "resources/options_ids.h"
#include "ui/ColorPalette.h"

using namespace uitest;
using testsupport::TabOrderAgainstLayout;

namespace {

// These indices match the tab order: General, Items, Separators, Tooltips.
constexpr int kGeneral = 0, kItems = 1, kSeparators = 2, kTooltips = 3;

}  // namespace

TEST(SheetKeys, TabFollowsTheLayoutOfEveryPage) {
    OptionsSheetFixture f;
    ASSERT_TRUE(f.Ready());
    std::vector<std::string> problems;
    f.RunSheet([&](SheetDriver& s) {
        // TabOrderAgainstLayout returns a description of any mismatch, so an empty string means
        // the page's Tab order follows its layout.
        for (int page = kGeneral; page <= kTooltips; ++page) problems.push_back(TabOrderAgainstLayout(s.Page(page)));
        s.Done();
    });
    // Asserted first, so problems[page] below is never read past the end if the driver stopped
    // early.
    ASSERT_EQ(problems.size(), 4u);
    for (int page = kGeneral; page <= kTooltips; ++page) EXPECT_EQ(problems[page], "") << "page " << page;
}

TEST(SheetKeys, EveryColourButtonHasAName) {
    OptionsSheetFixture f;
    ASSERT_TRUE(f.Ready());
    // Each colour button is listed with the page that holds it, because SheetDriver reaches a
    // control through its page.
    const struct {
        int page;
        int id;
    } buttons[] = {
        {kGeneral, IDC_GENERAL_BG_COLOR},         {kGeneral, IDC_GENERAL_BG_HOT_COLOR},
        {kGeneral, IDC_GENERAL_ITEM_HOT_COLOR},   {kItems, IDC_ITEMS_FONT_COLOR},
        {kSeparators, IDC_SEPARATORS_COLOR},      {kTooltips, IDC_TOOLTIPS_FRAME_COLOR},
        {kTooltips, IDC_TOOLTIPS_FILL_COLOR},     {kTooltips, IDC_TOOLTIPS_TEXT_COLOR},
    };
    std::vector<std::wstring> names;
    f.RunSheet([&](SheetDriver& s) {
        // A button's window text is its name, and reading it through Text also selects each
        // button's page in turn.
        for (const auto& b : buttons) names.push_back(s.Text(b.page, b.id));
        s.Done();
    });
    ASSERT_EQ(names.size(), std::size(buttons));
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(buttons[i].id);
        EXPECT_FALSE(names[i].empty());
        // A label left as "Button1" fails, just like an empty one.
        EXPECT_NE(names[i], L"Button1");
        // Every name must contain "Color", e.g. a name like "Background Color".
        EXPECT_NE(names[i].find(L"Color"), std::wstring::npos);
    }
}

TEST(SheetKeys, EnterAndSpaceOnAColourButtonOpenItsPaletteAndTheSheetStays) {
    // A new fixture for each key, so Space is tried on a fresh sheet and not on one Enter may have
    // changed.
    for (WPARAM key : {VK_RETURN, VK_SPACE}) {
        SCOPED_TRACE(key);
        OptionsSheetFixture f;
        ASSERT_TRUE(f.Ready());
        bool opened = false, stayed = false;
        f.RunSheet([&](SheetDriver& s) {
            HWND page = s.Page(kGeneral);
            HWND button = ::GetDlgItem(page, IDC_GENERAL_BG_COLOR);
            ::SendMessageW(page, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(button), TRUE);
            ::SetCursorPos(0, 0);
            // WM_NEXTDLGCTL with TRUE treats wParam as the control to focus. The key is then
            // posted, so it reaches the button through the UI thread's loop.
            PostKey(button, key);
            const DWORD ui = ::GetWindowThreadProcessId(button, nullptr);
            // The palette has 3000 ms to appear on the UI thread.
            HWND palette = WaitForThreadWindow(ui, ColorPalette::kClassName, 3000);
            opened = palette != nullptr;
            if (palette) {
                // Escape closes the palette, and the sheet is checked only after it is gone.
                PostKey(palette, VK_ESCAPE);
                WaitUntilGone(palette);
            }
            ::Sleep(200);
            // If the key had pressed Done, the sheet would already be destroyed; Done is called
            // only when it is still there, since RunSheet reports a sheet left open.
            stayed = ::IsWindow(s.Sheet()) != FALSE;
            if (stayed) s.Done();
        });
        EXPECT_TRUE(opened);
        EXPECT_TRUE(stayed) << "the key did not press Done";
    }
}
