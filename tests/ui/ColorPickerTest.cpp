// The colour button and its palette, driven as a user would: keys and mouse
// input reach the palette's loop while the test thread is inside the pick.
#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>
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
        // From the custom entry (the button's colour is off the table), Down
        // reaches the default entry, then the first cell.
        {"down twice", true, {VK_DOWN, VK_DOWN}, RGB(0, 0, 0)},
        {"up from the first row", true, {VK_DOWN, VK_DOWN, VK_RIGHT, VK_UP}, CLR_DEFAULT},
        {"down from the last row", true,
         {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_LEFT}, RGB(255, 255, 255)},
        {"right from custom", true, {VK_RIGHT, VK_RIGHT}, RGB(0, 0, 0)},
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

    // Accepting the colour the button already holds (where the keys start) changes nothing.
    PickerHost same;
    same.Picker().SetColor(RGB(0, 0, 0));
    PickWith(same, [](HWND palette) { PressKeys(palette, {VK_RETURN}); });
    EXPECT_EQ(same.Codes(), (std::vector<UINT>{CPKN_DROPDOWN, CPKN_CLOSEUP, CPKN_ACCEPTED}));
}

// Nothing is hot only when the button's colour has no entry: off the table,
// without a custom entry.
TEST(ColorPicker, EnterWithNothingHotCancels) {
    PickerHost host;
    host.Picker().SetColor(kOffTable);
    host.Picker().SetCustomText(L"");
    PickWith(host, [](HWND palette) { PostKey(palette, VK_RETURN); });
    EXPECT_EQ(host.Codes(), (std::vector<UINT>{CPKN_DROPDOWN, CPKN_CLOSEUP, CPKN_CANCELLED}));
    EXPECT_EQ(host.Picker().GetColor(), kOffTable);
}

// What a screen reader's hook (in the palette's thread) hears while the keys
// move: each entry they reach, read through the palette's IAccessible, named
// as the colour table names it, in a list named after the button.
struct HeardEntry {
    std::wstring list;
    std::wstring name;
    long state = 0;
};
std::vector<HeardEntry>* g_heard = nullptr;

void CALLBACK HearFocus(HWINEVENTHOOK, DWORD, HWND hwnd, LONG object, LONG child, DWORD, DWORD) {
    if (!g_heard || ClassOf(hwnd) != ColorPalette::kClassName) return;
    IAccessible* accessible = nullptr;
    VARIANT entry;
    ::VariantInit(&entry);
    if (FAILED(::AccessibleObjectFromEvent(hwnd, object, child, &accessible, &entry)) || !accessible) return;
    HeardEntry heard;
    VARIANT self;
    ::VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    if (SUCCEEDED(accessible->get_accName(self, &text)) && text) heard.list = text;
    ::SysFreeString(text);
    text = nullptr;
    if (SUCCEEDED(accessible->get_accName(entry, &text)) && text) heard.name = text;
    ::SysFreeString(text);
    VARIANT state;
    ::VariantInit(&state);
    if (SUCCEEDED(accessible->get_accState(entry, &state)) && state.vt == VT_I4) heard.state = state.lVal;
    accessible->Release();
    g_heard->push_back(heard);
}

TEST(ColorPicker, TheKeysStartOnTheButtonsColourAndAReaderHearsEachEntry) {
    PickerHost host;
    host.Picker().SetColor(ColorTableEntry(16).color);
    host.Picker().SetDefaultText(L"Default Theme Color");
    host.Picker().SetCustomText(L"Custom Color");
    ::SetWindowTextW(host.Button(), L"Separator Color");
    std::vector<HeardEntry> heard;
    g_heard = &heard;
    HWINEVENTHOOK hook = ::SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, HearFocus,
                                           ::GetCurrentProcessId(), ::GetCurrentThreadId(), WINEVENT_OUTOFCONTEXT);
    ASSERT_TRUE(hook);
    PickWith(host, [](HWND palette) {
        ::Sleep(300);
        PostKey(palette, VK_RIGHT);
        ::Sleep(300);
        PostKey(palette, VK_END);
        ::Sleep(300);
        PostKey(palette, VK_HOME);
        ::Sleep(300);
        PostKey(palette, VK_RIGHT);
        ::Sleep(300);
        PostKey(palette, VK_RETURN);
    });
    ::UnhookWinEvent(hook);
    g_heard = nullptr;
    EXPECT_EQ(host.Picker().GetColor(), ColorTableEntry(0).color);
    std::vector<std::wstring> names;
    for (const HeardEntry& h : heard) {
        names.push_back(h.name);
        EXPECT_EQ(h.list, L"Separator Color");
        EXPECT_NE(h.state & STATE_SYSTEM_FOCUSED, 0);
    }
    const std::vector<std::wstring> expected = {ColorTableEntry(16).name, ColorTableEntry(17).name, L"Custom Color",
                                                L"Default Theme Color", ColorTableEntry(0).name};
    EXPECT_EQ(names, expected);
}
