// The colour button and its palette, driven as a user would: keys and mouse
// input reach the palette's loop while the test thread is inside the pick.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PickerHost.h"
#include "UiTesting.h"
#include "support/TestSupport.h"
#include "ui/ColorPalette.h"
#include "ui/ColorTable.h"

using namespace uitest;

namespace {
constexpr COLORREF kOffTable = RGB(1, 2, 3);

// Runs one pick on host while driver acts on the palette window.
void PickWith(PickerHost& host, const std::function<void(HWND palette)>& driver) {
    // The pointer stays off the palette: a palette opening under it makes the
    // cell there hot.
    ::SetCursorPos(0, 0);
    DriveModal([&] { host.Click(); },
               [&](DWORD ui) {
                   HWND palette = WaitForThreadWindow(ui, ColorPalette::kClassName);
                   if (!palette) {
                       ADD_FAILURE() << "no palette window";
                       return;
                   }
                   driver(palette);
               });
}

void PressKeys(HWND palette, const std::vector<WPARAM>& keys) {
    for (WPARAM key : keys) PostKey(palette, key);
}
}  // namespace

struct KeyCase {
    const char* name;
    bool withDefault;
    std::vector<WPARAM> keys;  // Enter follows
    COLORREF expected;
};

TEST(ColorPicker, ArrowKeysWrapBetweenGridAndEntries) {
    const KeyCase cases[] = {
        // From nothing hot, Down reaches the default entry, then the first cell.
        {"down twice", true, {VK_DOWN, VK_DOWN}, RGB(0, 0, 0)},
        {"up from the first row", true, {VK_DOWN, VK_DOWN, VK_RIGHT, VK_UP}, CLR_DEFAULT},
        {"down from the last row", true,
         {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_LEFT}, RGB(255, 255, 255)},
        {"right from custom", true, {VK_LEFT, VK_RIGHT, VK_RIGHT}, RGB(0, 0, 0)},
        {"left from default", true, {VK_RIGHT, VK_LEFT, VK_LEFT}, RGB(255, 255, 255)},
        {"up without default", false, {VK_RIGHT, VK_UP, VK_LEFT}, RGB(255, 255, 255)},
        {"right on the grid", true, {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT}, ColorTableEntry(9).color},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        PickerHost host;
        host.Picker().SetColor(kOffTable);
        host.Picker().SetDefaultText(c.withDefault ? L"Default Theme Color" : L"");
        host.Picker().SetCustomText(L"Custom Color");
        PickWith(host, [&](HWND palette) {
            PressKeys(palette, c.keys);
            PostKey(palette, VK_RETURN);
        });
        EXPECT_EQ(host.Picker().GetColor(), c.expected);
        const std::vector<UINT> expected{CPKN_DROPDOWN, CPKN_COLORCHANGED, CPKN_CLOSEUP, CPKN_ACCEPTED};
        EXPECT_EQ(host.Codes(), expected);
    }
}

TEST(ColorPicker, NotificationsCarryTheButtonAndItsColour) {
    PickerHost host;
    host.Picker().SetColor(RGB(255, 0, 0));
    // Escape: the pick ends without a colour.
    PickWith(host, [](HWND palette) { PressKeys(palette, {VK_DOWN, VK_DOWN, VK_ESCAPE}); });
    EXPECT_EQ(host.Picker().GetColor(), RGB(255, 0, 0));
    ASSERT_EQ(host.Codes(), (std::vector<UINT>{CPKN_DROPDOWN, CPKN_CLOSEUP, CPKN_CANCELLED}));
    for (const ColorPickerNotify& note : host.Notes()) {
        EXPECT_EQ(note.hdr.hwndFrom, host.Button());
        EXPECT_EQ(note.hdr.idFrom, static_cast<UINT_PTR>(PickerHost::kButtonId));
        EXPECT_EQ(note.color, RGB(255, 0, 0));
        EXPECT_TRUE(note.valid);
    }

    // Accepting the colour the button already holds changes nothing.
    PickerHost same;
    same.Picker().SetColor(RGB(0, 0, 0));
    PickWith(same, [](HWND palette) { PressKeys(palette, {VK_DOWN, VK_DOWN, VK_RETURN}); });
    EXPECT_EQ(same.Codes(), (std::vector<UINT>{CPKN_DROPDOWN, CPKN_CLOSEUP, CPKN_ACCEPTED}));
}

TEST(ColorPicker, EnterWithNothingHotCancels) {
    PickerHost host;
    host.Picker().SetColor(RGB(0, 0, 255));
    PickWith(host, [](HWND palette) { PostKey(palette, VK_RETURN); });
    EXPECT_EQ(host.Codes(), (std::vector<UINT>{CPKN_DROPDOWN, CPKN_CLOSEUP, CPKN_CANCELLED}));
    EXPECT_EQ(host.Picker().GetColor(), RGB(0, 0, 255));
}
