// The controls of the four option pages, set as a user would, read back from
// the bar's settings and, where it shows, from the bar itself or the host's
// frame.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "OptionsSheetTesting.h"
#include "UiTesting.h"
#include "model/BarSettings.h"
#include "bar/RowLayout.h"
#include "model/ItemKind.h"
#include "model/ItemList.h"
#include "model/TooltipSettings.h"
#include "resources/options_ids.h"
#include "server/BandObject.h"
#include "server/DefaultLoad.h"
#include "support/ClassIds.h"
#include "support/TestSupport.h"

using namespace uitest;
using testsupport::WindowPixels;

namespace {
// Page indexes passed to the SheetDriver calls, in the sheet's page order.
constexpr int kGeneral = 0, kItems = 1, kSeparators = 2, kTooltips = 3;
// Set as the item font colour, so a count of pixels of exactly this colour measures how much name
// text the bar draws.
constexpr COLORREF kNameColour = RGB(0xF0, 0x10, 0xF0);

struct Heights {
    std::vector<int> shortcuts, separators;
};
// Splits the bar's list-box row heights by ItemList's separator test, keeping row order within
// each group; a bar with no rows gives two empty vectors.
Heights RowHeights(HWND bar) {
    Heights h;
    const int count = static_cast<int>(::SendMessageW(bar, LB_GETCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        const int height = static_cast<int>(::SendMessageW(bar, LB_GETITEMHEIGHT, static_cast<WPARAM>(row), 0));
        (ItemList(bar).IsSeparator(row) ? h.separators : h.shortcuts).push_back(height);
    }
    return h;
}
// Fails on an empty list, so a check with it also proves at least one row of that kind exists:
// {69, 69} against 69 passes, {} against 69 fails.
bool AllEqual(const std::vector<int>& values, int expected) {
    for (int v : values)
        if (v != expected) return false;
    return !values.empty();
}
bool ScrollBarShown(HWND bar) { return (::GetWindowLongW(bar, GWL_STYLE) & WS_VSCROLL) != 0; }
// Zero-initialised, so a failed GetClientRect gives an empty rectangle.
RECT Client(HWND hwnd) {
    RECT r{};
    ::GetClientRect(hwnd, &r);
    return r;
}
// The DefaultLoad text under root\\path; empty when there is none.
std::wstring DefaultLoadText(HKEY root, const wchar_t* path) {
    // The buffer holds 16 characters (32 bytes); a longer value, a missing key or value, or any
    // other failure of RegGetValueW gives an empty string.
    wchar_t text[16] = L"";
    DWORD bytes = sizeof(text);
    if (::RegGetValueW(root, path, L"DefaultLoad", RRF_RT_REG_SZ, nullptr, text, &bytes) != ERROR_SUCCESS) return L"";
    return text;
}
// The band's class key under HKEY_CLASSES_ROOT, joined at compile time from the literal and
// NAVITREL_BAND_CLSID_TEXT.
constexpr wchar_t kBandClsidKey[] = L"CLSID\\" NAVITREL_BAND_CLSID_TEXT;
// Sends the max message when max is true, else the min message, both with zero parameters; each
// caller passes the trackbar range messages.
int Range(HWND control, UINT minMessage, UINT maxMessage, bool max) {
    return static_cast<int>(::SendMessageW(control, max ? maxMessage : minMessage, 0, 0));
}
}  // namespace

// One step of the table: what the user does on which page, then what the bar
// and its settings show.
struct PageCase {
    const char* name;
    // Drives the sheet as the user would; may be empty when the case only reads controls.
    std::function<void(SheetDriver&)> act;
    // Gets the driver, the band and the bar, so it can read settings, controls and the bar's
    // pixels or styles.
    std::function<void(SheetDriver&, BandObject&, HWND bar)> check;
};

// The font button, the close-button check box and the title choices have
// tests of their own below.
TEST(OptionPages, TheTablesControlsChangeTheBarAtOnce) {
    // One fixture and one sheet run all cases in order, so each case starts from the state the
    // ones before it left; reordering or removing a case can change what later ones expect.
    OptionsSheetFixture f;
    ASSERT_TRUE(f.Ready());
    BandObject& band = f.Band();
    HWND bar = f.Bar();
    // Enough rows for a scroll bar at the largest item size, a separator among them.
    ItemList(bar, band.Settings()).InsertSeparator(1);
    for (int i = 0; i < 8; ++i) ItemList(bar, band.Settings()).InsertSeparator(-1);
    band.Settings().ItemFontColor = kNameColour;
    // Applies the new rows and the name colour to the bar before the sheet opens.
    RelayoutRows(bar, band.Settings());
    // References, so each check reads the live settings the sheet has just changed.
    const BarSettings& s = band.Settings();
    const TooltipSettings& t = band.Tooltip();
    // Filled by the load case's act and read by its check, which is why both lambdas capture by
    // reference.
    std::wstring machineLoad;  // as it was before the check box was clicked

    const std::vector<PageCase> cases = {
        // General
        {"frame list order",
         [](SheetDriver&) {},
         [](SheetDriver& d, BandObject&, HWND) {
             // The first three frame choices in order; indexes 0, 1 and 2 are what the next three
             // cases pick.
             HWND list = d.Control(kGeneral, IDC_GENERAL_FRAME);
             std::vector<std::wstring> texts;
             for (int i = 0; i < 3; ++i) {
                 wchar_t text[64] = L"";
                 ::SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                 texts.push_back(text);
             }
             EXPECT_EQ(texts, (std::vector<std::wstring>{L"No Frame", L"Thick 3D Frame", L"Thin Lined Frame"}));
         }},
        {"thick frame", [](SheetDriver& d) { d.Choose(kGeneral, IDC_GENERAL_FRAME, 1); },
         [](SheetDriver&, BandObject&, HWND b) {
             // Only the two frame bits are compared, so other extended styles on the bar do not
             // matter; index 1 must set the modal frame alone.
             EXPECT_EQ(::GetWindowLongW(b, GWL_EXSTYLE) & (WS_EX_DLGMODALFRAME | WS_EX_CLIENTEDGE),
                       WS_EX_DLGMODALFRAME);
         }},
        {"thin frame", [](SheetDriver& d) { d.Choose(kGeneral, IDC_GENERAL_FRAME, 2); },
         [](SheetDriver&, BandObject&, HWND b) {
             EXPECT_EQ(::GetWindowLongW(b, GWL_EXSTYLE) & (WS_EX_DLGMODALFRAME | WS_EX_CLIENTEDGE), WS_EX_CLIENTEDGE);
         }},
        {"no frame", [](SheetDriver& d) { d.Choose(kGeneral, IDC_GENERAL_FRAME, 0); },
         [](SheetDriver&, BandObject&, HWND b) {
             EXPECT_EQ(::GetWindowLongW(b, GWL_EXSTYLE) & (WS_EX_DLGMODALFRAME | WS_EX_CLIENTEDGE), 0);
         }},
        {"background red", [](SheetDriver& d) { d.PickColor(kGeneral, IDC_GENERAL_BG_COLOR, KeysForCell(16)); },
         [&](SheetDriver&, BandObject&, HWND b) {
             EXPECT_EQ(s.BGColor, RGB(255, 0, 0));
             // Samples mid-width, three pixels above the client bottom, a spot the check expects
             // to lie below the last row.
             const RECT c = Client(b);
             WindowPixels pixels(b);
             EXPECT_EQ(pixels.At(c.right / 2, c.bottom - 3), RGB(255, 0, 0)) << "the empty area below the rows";
         }},
        {"background default", [](SheetDriver& d) { d.PickColor(kGeneral, IDC_GENERAL_BG_COLOR, KeysForDefault()); },
         [&](SheetDriver&, BandObject&, HWND b) {
             // The default stays stored as CLR_DEFAULT rather than resolved, yet the empty area is
             // painted in the system window colour.
             EXPECT_EQ(s.BGColor, CLR_DEFAULT) << "kept as the default";
             const RECT c = Client(b);
             WindowPixels pixels(b);
             EXPECT_EQ(pixels.At(c.right / 2, c.bottom - 3), ::GetSysColor(COLOR_WINDOW)) << "drawn as the system's";
         }},
        {"hot item colour", [](SheetDriver& d) { d.PickColor(kGeneral, IDC_GENERAL_ITEM_HOT_COLOR, KeysForCell(13)); },
         [&](SheetDriver&, BandObject&, HWND) { EXPECT_EQ(s.ItemHotColor, RGB(0, 0, 255)); }},
        {"hot tracking off", [](SheetDriver& d) { d.Click(kGeneral, IDC_GENERAL_HOTTRACK); },
         [&](SheetDriver& d, BandObject&, HWND) {
             // The click toggles hot tracking, so mode 0 here means it was on before; the four
             // hot-colour controls and labels are disabled with it, and the next case clicks
             // again.
             EXPECT_EQ(s.HotTrackMode, 0);
             for (int id : {IDC_GENERAL_BG_HOT_COLOR, IDC_GENERAL_ITEM_HOT_COLOR, IDC_GENERAL_BG_HOT_LABEL,
                            IDC_GENERAL_ITEM_HOT_LABEL})
                 EXPECT_FALSE(d.Enabled(kGeneral, id)) << id;
         }},
        {"hot tracking on", [](SheetDriver& d) { d.Click(kGeneral, IDC_GENERAL_HOTTRACK); },
         [&](SheetDriver& d, BandObject&, HWND) {
             EXPECT_EQ(s.HotTrackMode, 1);
             for (int id : {IDC_GENERAL_BG_HOT_COLOR, IDC_GENERAL_ITEM_HOT_COLOR, IDC_GENERAL_BG_HOT_LABEL,
                            IDC_GENERAL_ITEM_HOT_LABEL})
                 EXPECT_TRUE(d.Enabled(kGeneral, id)) << id;
         }},
        {"caption with percent signs", [](SheetDriver& d) { d.Type(kGeneral, IDC_GENERAL_CAPTION, L"50% %s %d"); },
         [&](SheetDriver&, BandObject&, HWND) { EXPECT_STREQ(s.TitleBarCaption, L"50% %s %d"); }},
        {"title bar with caption", [](SheetDriver& d) { d.Click(kGeneral, IDC_GENERAL_3D_TITLEBAR); },
         [&](SheetDriver& d, BandObject&, HWND) {
             // A title bar with caption enables the caption box and the close check box; the
             // no-title case below disables both.
             EXPECT_EQ(s.TitleBarMode, 0);
             EXPECT_TRUE(d.Enabled(kGeneral, IDC_GENERAL_CAPTION));
             EXPECT_TRUE(d.Enabled(kGeneral, IDC_GENERAL_CLOSE_BUTTON));
         }},
        {"no title bar", [](SheetDriver& d) { d.Click(kGeneral, IDC_GENERAL_NO_TITLEBAR); },
         [&](SheetDriver& d, BandObject&, HWND) {
             EXPECT_EQ(s.TitleBarMode, 1);
             EXPECT_FALSE(d.Enabled(kGeneral, IDC_GENERAL_CAPTION));
             EXPECT_FALSE(d.Enabled(kGeneral, IDC_GENERAL_CLOSE_BUTTON));
         }},
        {"load in every window: the user's own value, the machine's left alone",
         [&](SheetDriver& d) {
             // Read before the click so the check can prove the value under HKEY_CLASSES_ROOT did
             // not change.
             machineLoad = DefaultLoadText(HKEY_CLASSES_ROOT, kBandClsidKey);
             d.Click(kGeneral, IDC_GENERAL_DEFAULT_LOAD);
         },
         [&](SheetDriver& d, BandObject&, HWND) {
             // The click toggles whatever state the box had, so the expected values follow its
             // current check: TRUE or FALSE from ReadDefaultLoad and the text "TRUE" or "FALSE"
             // under the user's key.
             const bool checked = d.Checked(kGeneral, IDC_GENERAL_DEFAULT_LOAD);
             EXPECT_EQ(ReadDefaultLoad(), checked ? TRUE : FALSE);
             EXPECT_EQ(DefaultLoadText(HKEY_CURRENT_USER, L"Software\\Navitrel"), checked ? L"TRUE" : L"FALSE");
             EXPECT_EQ(DefaultLoadText(HKEY_CLASSES_ROOT, kBandClsidKey), machineLoad);
         }},
        {"hot tracking rewrites the load switch",
         [](SheetDriver& d) {
             // Someone else changes the value; a click on another check box puts the page's back.
             WriteDefaultLoad(d.Checked(kGeneral, IDC_GENERAL_DEFAULT_LOAD) ? FALSE : TRUE);
             // Two clicks leave hot tracking where it was, so only the rewritten load value is
             // left to check.
             d.Click(kGeneral, IDC_GENERAL_HOTTRACK);
             d.Click(kGeneral, IDC_GENERAL_HOTTRACK);
         },
         [](SheetDriver& d, BandObject&, HWND) {
             EXPECT_EQ(ReadDefaultLoad(), d.Checked(kGeneral, IDC_GENERAL_DEFAULT_LOAD) ? TRUE : FALSE);
         }},
        // Items
        {"item size ranges",
         [](SheetDriver&) {},
         [](SheetDriver& d, BandObject&, HWND) {
             HWND size = d.Control(kItems, IDC_ITEMS_SIZE);
             // The item size trackbar runs 16 to 128; 15 tics means one every 8, since (128 - 16)
             // / 8 + 1 = 15.
             EXPECT_EQ(Range(size, TBM_GETRANGEMIN, TBM_GETRANGEMAX, false), 16);
             EXPECT_EQ(Range(size, TBM_GETRANGEMIN, TBM_GETRANGEMAX, true), 128);
             EXPECT_EQ(::SendMessageW(size, TBM_GETNUMTICS, 0, 0), 15);  // 16, 24, ... 128
         }},
        {"item size 64", [](SheetDriver& d) { d.Slide(kItems, IDC_ITEMS_SIZE, 64); },
         [&](SheetDriver& d, BandObject&, HWND b) {
             // Shortcut rows are ItemSize + 5, so 64 gives 69, and separator rows are
             // LineThickness + 8.
             EXPECT_EQ(s.ItemSize, 64u);
             EXPECT_EQ(d.Text(kItems, IDC_ITEMS_SIZE_LABEL), L"64");
             const Heights h = RowHeights(b);
             EXPECT_TRUE(AllEqual(h.shortcuts, 69));
             EXPECT_TRUE(AllEqual(h.separators, static_cast<int>(s.LineThickness) + 8));
         }},
        {"item size 128 needs the scroll bar", [](SheetDriver& d) { d.Slide(kItems, IDC_ITEMS_SIZE, 128); },
         [&](SheetDriver&, BandObject&, HWND b) {
             // 128 + 5 = 133 per shortcut row; with the nine separators as well, the rows overflow
             // and the scroll bar appears.
             EXPECT_TRUE(AllEqual(RowHeights(b).shortcuts, 133));
             EXPECT_TRUE(ScrollBarShown(b));
         }},
        {"item size 16 fits", [](SheetDriver& d) { d.Slide(kItems, IDC_ITEMS_SIZE, 16); },
         [&](SheetDriver&, BandObject&, HWND b) {
             // 16 + 5 = 21 per shortcut row, small enough for every row to fit, so the scroll bar
             // goes.
             EXPECT_TRUE(AllEqual(RowHeights(b).shortcuts, 21));
             EXPECT_FALSE(ScrollBarShown(b));
         }},
        {"image only", [](SheetDriver& d) { d.Click(kItems, IDC_ITEMS_IMAGE_ONLY); },
         [&](SheetDriver&, BandObject&, HWND b) {
             // The display value is compared as a raw number; with image only, no pixel may have
             // the name colour.
             EXPECT_EQ(s.GetDataDisplay(), 228u);
             EXPECT_EQ(WindowPixels(b).Count(kNameColour), 0) << "no names drawn";
         }},
        {"both", [](SheetDriver& d) { d.Click(kItems, IDC_ITEMS_BOTH); },
         [&](SheetDriver&, BandObject&, HWND b) {
             EXPECT_EQ(s.GetDataDisplay(), 229u);
             EXPECT_GT(WindowPixels(b).Count(kNameColour), 0) << "names drawn";
         }},
        {"text only", [](SheetDriver& d) { d.Click(kItems, IDC_ITEMS_TEXT_ONLY); },
         [&](SheetDriver&, BandObject&, HWND) { EXPECT_EQ(s.GetDataDisplay(), 227u); }},
        {"font colour default",
         [](SheetDriver& d) { d.PickColor(kItems, IDC_ITEMS_FONT_COLOR, KeysForDefault()); },
         [&](SheetDriver&, BandObject&, HWND) {
             // The stored value stays CLR_DEFAULT while DrawnColors resolves it to the system
             // window-text colour for painting.
             EXPECT_EQ(s.ItemFontColor, CLR_DEFAULT) << "kept as the default";
             EXPECT_EQ(s.DrawnColors().text, ::GetSysColor(COLOR_WINDOWTEXT));
         }},
        {"locks",
         [](SheetDriver& d) {
             // Each click toggles its box, so the check's 1 and 1 hold only if both locks start
             // off.
             d.Click(kItems, IDC_ITEMS_LOCK);
             d.Click(kItems, IDC_ITEMS_INTERNAL_LOCK);
         },
         [&](SheetDriver&, BandObject&, HWND) {
             EXPECT_EQ(s.ItemLock, 1);
             EXPECT_EQ(s.InternalLock, 1);
         }},
        // Separators
        {"line style", [](SheetDriver& d) { d.Choose(kSeparators, IDC_SEPARATORS_STYLE, 3); },
         [&](SheetDriver& d, BandObject&, HWND) {
             // Index 3 is stored as line style 3, and the combo box shows that choice's text.
             EXPECT_EQ(s.LineStyle, 3u);
             EXPECT_EQ(d.Text(kSeparators, IDC_SEPARATORS_STYLE), L"Dash - Dotted Line");
         }},
        {"separator ranges",
         [](SheetDriver&) {},
         [](SheetDriver& d, BandObject&, HWND) {
             HWND thickness = d.Control(kSeparators, IDC_SEPARATORS_THICKNESS);
             HWND width = d.Control(kSeparators, IDC_SEPARATORS_WIDTH);
             // Thickness runs 1 to 15 and width 0 to 100; the width's 11 tics fall every 10.
             EXPECT_EQ(Range(thickness, TBM_GETRANGEMIN, TBM_GETRANGEMAX, false), 1);
             EXPECT_EQ(Range(thickness, TBM_GETRANGEMIN, TBM_GETRANGEMAX, true), 15);
             EXPECT_EQ(Range(width, TBM_GETRANGEMIN, TBM_GETRANGEMAX, false), 0);
             EXPECT_EQ(Range(width, TBM_GETRANGEMIN, TBM_GETRANGEMAX, true), 100);
             EXPECT_EQ(::SendMessageW(width, TBM_GETNUMTICS, 0, 0), 11);
         }},
        {"thickness 10", [](SheetDriver& d) { d.Slide(kSeparators, IDC_SEPARATORS_THICKNESS, 10); },
         [&](SheetDriver& d, BandObject&, HWND b) {
             // At thickness 10, separator rows are 10 + 8 = 18 and shortcut rows ItemSize + 5,
             // which is 21 after the size-16 case.
             EXPECT_EQ(s.LineThickness, 10u);
             EXPECT_EQ(d.Text(kSeparators, IDC_SEPARATORS_THICKNESS_LABEL), L"10");
             const Heights h = RowHeights(b);
             EXPECT_TRUE(AllEqual(h.separators, 18));
             EXPECT_TRUE(AllEqual(h.shortcuts, static_cast<int>(s.ItemSize) + 5));
         }},
        {"line colour blue", [](SheetDriver& d) { d.PickColor(kSeparators, IDC_SEPARATORS_COLOR, KeysForCell(13)); },
         [&](SheetDriver&, BandObject&, HWND b) {
             EXPECT_EQ(s.LineColor, RGB(0, 0, 255));
             // Some bar pixels must be exactly the new blue, so the separator lines are drawn in
             // it.
             EXPECT_GT(WindowPixels(b).Count(RGB(0, 0, 255)), 0) << "separator lines drawn in blue";
         }},
        {"width 0", [](SheetDriver& d) { d.Slide(kSeparators, IDC_SEPARATORS_WIDTH, 0); },
         [&](SheetDriver& d, BandObject&, HWND) {
             EXPECT_EQ(s.LineWidth, 0u);
             // The width label is a percentage, so 0 reads "0%".
             EXPECT_EQ(d.Text(kSeparators, IDC_SEPARATORS_WIDTH_LABEL), L"0%");
         }},
        // Tooltips
        {"hover 5000", [](SheetDriver& d) { d.Type(kTooltips, IDC_TOOLTIPS_HOVER, L"5000"); },
         [&](SheetDriver& d, BandObject&, HWND) {
             // The edit keeps the typed 5000 while the stored hover time is capped at 1000, the
             // hover up-down's upper bound checked below.
             EXPECT_EQ(t.HoverTime, 1000u);
             EXPECT_EQ(d.Text(kTooltips, IDC_TOOLTIPS_HOVER), L"5000");
         }},
        {"hover empty", [](SheetDriver& d) { d.Type(kTooltips, IDC_TOOLTIPS_HOVER, L""); },
         [&](SheetDriver&, BandObject&, HWND) { EXPECT_EQ(t.HoverTime, 0u); }},
        {"opacity 250", [](SheetDriver& d) { d.Type(kTooltips, IDC_TOOLTIPS_OPACITY, L"250"); },
         [&](SheetDriver&, BandObject&, HWND) { EXPECT_EQ(t.Opacity, 100u); }},
        {"up-down ranges",
         [](SheetDriver&) {},
         [](SheetDriver& d, BandObject&, HWND) {
             // Both bounds start at -1, so a message that writes nothing fails the checks; the
             // opacity spin reuses them and only its upper bound, 100, is compared.
             int low = -1, high = -1;
             ::SendMessageW(d.Control(kTooltips, IDC_TOOLTIPS_HOVER_SPIN), UDM_GETRANGE32,
                            reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
             EXPECT_EQ(low, 0);
             EXPECT_EQ(high, 1000);
             ::SendMessageW(d.Control(kTooltips, IDC_TOOLTIPS_OPACITY_SPIN), UDM_GETRANGE32,
                            reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
             EXPECT_EQ(high, 100);
             HWND fade = d.Control(kTooltips, IDC_TOOLTIPS_FADE);
             // The fade trackbar reaches 10 and has 11 tics.
             EXPECT_EQ(Range(fade, TBM_GETRANGEMIN, TBM_GETRANGEMAX, true), 10);
             EXPECT_EQ(::SendMessageW(fade, TBM_GETNUMTICS, 0, 0), 11);
         }},
        {"fade speed 7", [](SheetDriver& d) { d.Slide(kTooltips, IDC_TOOLTIPS_FADE, 7); },
         [&](SheetDriver&, BandObject&, HWND) { EXPECT_EQ(t.FadeSpeed, 7u); }},
        {"switches off",
         [](SheetDriver& d) {
             // One click each on the enabled, round and framed switches; the check expects all
             // three at 0 afterwards.
             for (int id : {IDC_TOOLTIPS_ENABLED, IDC_TOOLTIPS_ROUND, IDC_TOOLTIPS_FRAMED}) d.Click(kTooltips, id);
         },
         [&](SheetDriver&, BandObject&, HWND) {
             EXPECT_EQ(t.Enabled, 0);
             EXPECT_EQ(t.RoundRect, 0);
             EXPECT_EQ(t.FramedRect, 0);
         }},
        {"fill default", [](SheetDriver& d) { d.PickColor(kTooltips, IDC_TOOLTIPS_FILL_COLOR, KeysForDefault()); },
         [&](SheetDriver&, BandObject&, HWND) {
             // The default fill is stored resolved, as the system window colour in ARGB, unlike
             // the bar's colours, which keep CLR_DEFAULT.
             EXPECT_EQ(t.FillColor, ColorrefToArgb(::GetSysColor(COLOR_WINDOW)));
         }},
        {"text red", [](SheetDriver& d) { d.PickColor(kTooltips, IDC_TOOLTIPS_TEXT_COLOR, KeysForCell(16)); },
         [&](SheetDriver&, BandObject&, HWND) { EXPECT_EQ(t.TextColor, 0xFFFF0000u); }},
    };

    // All cases run inside one sheet session; SCOPED_TRACE tags each failure with the case name,
    // and CloseBox ends the sheet after the last case.
    f.RunSheet([&](SheetDriver& d) {
        for (const PageCase& c : cases) {
            SCOPED_TRACE(c.name);
            c.act(d);
            c.check(d, band, bar);
        }
        d.CloseBox();
    });
}

// Stored values above the controls' ranges are put in before the sheet opens; the controls show
// them clipped, and the settings keep them until the user moves a control.
TEST(OptionPages, ValuesBeyondTheControlsStayUntilMoved) {
    OptionsSheetFixture f;
    ASSERT_TRUE(f.Ready());
    BarSettings& s = f.Band().Settings();
    TooltipSettings& t = f.Band().Tooltip();
    // As a hand-edited settings file may give them.
    s.ItemSize = 200;
    s.LineThickness = 40;
    t.HoverTime = 5000;
    t.Opacity = 250;
    t.FadeSpeed = 30;
    struct Seen {
        int size = 0, thickness = 0, fade = 0;
        std::wstring hover, opacity, thicknessLabel;
    } seen;
    // Recorded inside the session right after the slide and compared once the sheet has ended.
    UINT thicknessAfterMove = 0;
    f.RunSheet([&](SheetDriver& d) {
        // Pages are opened from last to first, which leaves the first page selected.
        for (int page = 3; page >= 0; --page) d.Page(page);  // every page set up
        // The trackbars clamp: ItemSize 200 shows as 128, thickness 40 as 15 and fade speed 30 as
        // 10, while the thickness label and the two edits still show 40, 5000 and 250.
        seen.size = static_cast<int>(::SendMessageW(d.Control(kItems, IDC_ITEMS_SIZE), TBM_GETPOS, 0, 0));
        seen.thickness =
            static_cast<int>(::SendMessageW(d.Control(kSeparators, IDC_SEPARATORS_THICKNESS), TBM_GETPOS, 0, 0));
        seen.thicknessLabel = d.Text(kSeparators, IDC_SEPARATORS_THICKNESS_LABEL);
        seen.fade = static_cast<int>(::SendMessageW(d.Control(kTooltips, IDC_TOOLTIPS_FADE), TBM_GETPOS, 0, 0));
        seen.hover = d.Text(kTooltips, IDC_TOOLTIPS_HOVER);
        seen.opacity = d.Text(kTooltips, IDC_TOOLTIPS_OPACITY);
        // Merely showing the pages must not write the clamped control positions back to the
        // settings.
        EXPECT_EQ(s.ItemSize, 200u);
        EXPECT_EQ(s.LineThickness, 40u);
        EXPECT_EQ(t.HoverTime, 5000u);
        EXPECT_EQ(t.Opacity, 250u);
        EXPECT_EQ(t.FadeSpeed, 30u);
        // Moving a control stores its new position: 14 replaces the stored 40.
        d.Slide(kSeparators, IDC_SEPARATORS_THICKNESS, 14);
        thicknessAfterMove = s.LineThickness;
        d.CloseBox();
    });
    EXPECT_EQ(seen.size, 128);
    EXPECT_EQ(seen.thickness, 15);
    EXPECT_EQ(seen.thicknessLabel, L"40");
    EXPECT_EQ(seen.fade, 10);
    EXPECT_EQ(seen.hover, L"5000");
    EXPECT_EQ(seen.opacity, L"250");
    EXPECT_EQ(thicknessAfterMove, 14u);
    EXPECT_EQ(s.ItemSize, 200u) << "a control the user did not move keeps the stored value";
    EXPECT_EQ(t.HoverTime, 5000u);
}

namespace {

// A visible dialog of thread other than except (the sheet), once one is up.
HWND WaitForOtherDialog(DWORD thread, HWND except) {
    // Carries the handle to skip into the callback, and the first match back out, through its
    // LPARAM.
    struct Search {
        HWND except;
        HWND found;
    };
    // Up to 500 polls 10 ms apart, about five seconds, before giving up with nullptr.
    for (int i = 0; i < 500; ++i) {
        Search search{except, nullptr};
        ::EnumThreadWindows(
            thread,
            [](HWND hwnd, LPARAM data) -> BOOL {
                auto* s = reinterpret_cast<Search*>(data);
                // #32770 is the system dialog class; returning FALSE stops the enumeration at the
                // first visible dialog other than except.
                if (hwnd != s->except && ::IsWindowVisible(hwnd) && ClassOf(hwnd) == L"#32770") {
                    s->found = hwnd;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        if (search.found) return search.found;
        ::Sleep(10);
    }
    return nullptr;
}

// The font dialog's face list, style list and size box.
constexpr int kFaceList = 1136, kSizeBox = 1138;

std::wstring FaceOf(HFONT font) {
    // Zero-initialised, so a failed GetObjectW yields an empty face name.
    LOGFONTW logFont{};
    ::GetObjectW(font, sizeof(logFont), &logFont);
    return logFont.lfFaceName;
}

}  // namespace

// The Items page's font button: the font chosen in the system's font dialog
// draws the bar's names at once and is written to the settings file when the
// sheet ends with OK; Cancel in the font dialog changes nothing.
TEST(OptionPages, TheFontButtonSetsTheNamesFontOrLeavesItOnCancel) {
    // Each case builds a fresh fixture, so the Cancel run cannot leave a font behind for the OK
    // run.
    struct Case {
        const char* name;
        bool confirm;
    } cases[] = {{"Cancel", false}, {"OK", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OptionsSheetFixture f;
        ASSERT_TRUE(f.Ready());
        BarSettings& s = f.Band().Settings();
        s.ItemFontColor = kNameColour;
        // Names must be drawn, and in kNameColour, for the pixel counts to show whether the font
        // changed.
        s.SetDataDisplay(kDataDisplayBoth);
        RelayoutRows(f.Bar(), s);
        ::RedrawWindow(f.Bar(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        const std::wstring faceBefore = FaceOf(s.ItemFont.Get());
        const int namePixelsBefore = WindowPixels(f.Bar()).Count(kNameColour);
        ASSERT_GT(namePixelsBefore, 0) << "names drawn";
        std::wstring chosenFace;
        int namePixelsAfter = -1;
        bool dialogSeen = false;
        f.RunSheet([&](SheetDriver& d) {
            HWND button = d.Control(kItems, IDC_ITEMS_FONT);
            ::PostMessageW(button, BM_CLICK, 0, 0);
            // The dialog is looked for on the sheet's thread, with the sheet itself excluded.
            HWND dialog = WaitForOtherDialog(::GetWindowThreadProcessId(d.Sheet(), nullptr), d.Sheet());
            dialogSeen = dialog != nullptr;
            // Without a dialog the sheet is still closed, and dialogSeen fails the case after
            // RunSheet returns.
            if (!dialog) {
                d.CloseBox();
                return;
            }
            // Another face than the bar's, at 20 points.
            HWND faces = ::GetDlgItem(dialog, kFaceList);
            const int count = int(::SendMessageW(faces, CB_GETCOUNT, 0, 0));
            // Stops at the first usable face: names too long for the buffer are skipped, as are
            // names starting with '@' and the bar's current face, compared without regard to case.
            for (int i = 0; i < count && chosenFace.empty(); ++i) {
                wchar_t face[LF_FACESIZE] = L"";
                if (::SendMessageW(faces, CB_GETLBTEXTLEN, WPARAM(i), 0) >= LF_FACESIZE) continue;
                ::SendMessageW(faces, CB_GETLBTEXT, WPARAM(i), LPARAM(face));
                if (face[0] != L'@' && ::lstrcmpiW(face, faceBefore.c_str()) != 0) {
                    // CB_SETCURSEL sends no notification, so CBN_SELCHANGE is sent by hand for the
                    // dialog to take up the face.
                    chosenFace = face;
                    ::SendMessageW(faces, CB_SETCURSEL, WPARAM(i), 0);
                    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kFaceList, CBN_SELCHANGE), LPARAM(faces));
                }
            }
            // The size is selected from the list, written as text and then announced with
            // CBN_SELCHANGE, so the box reads 20 even if the list has no such entry.
            HWND size = ::GetDlgItem(dialog, kSizeBox);
            ::SendMessageW(size, CB_SELECTSTRING, WPARAM(-1), LPARAM(L"20"));
            ::SendMessageW(size, WM_SETTEXT, 0, LPARAM(L"20"));
            ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kSizeBox, CBN_SELCHANGE), LPARAM(size));
            testsupport::ModalBoxWatcher::ClickButton(dialog, c.confirm ? IDOK : IDCANCEL);
            EXPECT_TRUE(WaitUntilGone(dialog));
            ::SendMessageW(button, WM_NULL, 0, 0);  // the page has handled the dialog's end
            // The bar repaints by itself: wait for its names to change (a
            // moment, for Cancel, in which nothing should).
            for (int i = 0; i < (c.confirm ? 100 : 10); ++i) {
                ::Sleep(20);
                // Polls every 20 ms, up to 2 s for OK and 0.2 s for Cancel, and leaves early once
                // the name-pixel count changes.
                namePixelsAfter = WindowPixels(f.Bar()).Count(kNameColour);
                if (namePixelsAfter != namePixelsBefore) break;
            }
            // Ends the sheet through Done rather than CloseBox; the settings file is read only
            // after RunSheet returns.
            d.Done();
        });
        ASSERT_TRUE(dialogSeen) << "the font dialog opened";
        ASSERT_FALSE(chosenFace.empty()) << "another face to choose";
        const std::string settings = testsupport::ReadFileBytes(f.AppData().SettingsFile());
        const std::string chosenUtf8(chosenFace.begin(), chosenFace.end());
        if (c.confirm) {
            EXPECT_EQ(FaceOf(s.ItemFont.Get()), chosenFace);
            // At 20 points the names cover more pixels, so the count must grow, not merely change.
            EXPECT_GT(namePixelsAfter, namePixelsBefore) << "the names drawn larger, in the new font";
            EXPECT_NE(settings.find("<FontName>" + chosenUtf8 + "</FontName>"), std::string::npos) << settings;
        } else {
            EXPECT_EQ(FaceOf(s.ItemFont.Get()), faceBefore);
            EXPECT_EQ(namePixelsAfter, namePixelsBefore) << "the names drawn as before";
            // On Cancel the chosen face must appear nowhere in the settings file.
            EXPECT_EQ(settings.find(chosenUtf8), std::string::npos) << settings;
        }
    }
}

// The General page's title choices and close-button check box act on the
// host's own bar frame: its title area, and its close button.
TEST(OptionPages, TitleChoicesAndTheCloseButtonActOnTheHostsFrame) {
    OptionsSheetFixture f;
    ASSERT_TRUE(f.Ready());
    host::BarFrame& frame = f.Folder().Bar();
    // The frame's title height is the bar's expected top whenever a title is shown.
    const int title = frame.TitleHeight();
    ASSERT_GT(title, 0);
    // The bar's top in its parent's client coordinates; MapWindowPoints converts both corners of
    // the screen rectangle.
    const auto barTop = [&] {
        RECT r{};
        ::GetWindowRect(f.Bar(), &r);
        ::MapWindowPoints(nullptr, ::GetParent(f.Bar()), reinterpret_cast<POINT*>(&r), 2);
        return int(r.top);
    };
    struct Case {
        const char* name;
        int click;
        int top;  // of the bar in the frame: under the title, or over it
        bool closeShown, closeBoxEnabled;
        BOOL titleMode, closeMode;
    };
    // Each row is the state after its own click and every row before it: the close mode set in row
    // two stays 1 through the title changes until the last row clears it, and with no title bar
    // the bar moves up to 0 and the close box is disabled.
    const Case cases[] = {
        {"title bar with caption", IDC_GENERAL_3D_TITLEBAR, title, false, true, 0, 0},
        {"close button on", IDC_GENERAL_CLOSE_BUTTON, title, true, true, 0, 1},
        {"flat title bar, offered but never chosen: nothing changes", IDC_GENERAL_FLAT_TITLEBAR, title, true, true,
         0, 1},
        {"no title bar", IDC_GENERAL_NO_TITLEBAR, 0, false, false, 1, 1},
        {"title bar with caption again", IDC_GENERAL_3D_TITLEBAR, title, true, true, 0, 1},
        {"close button off", IDC_GENERAL_CLOSE_BUTTON, title, false, true, 0, 0},
    };
    f.RunSheet([&](SheetDriver& d) {
        // The flat title choice is disabled from the start, so its row expects nothing to change.
        EXPECT_FALSE(d.Enabled(kGeneral, IDC_GENERAL_FLAT_TITLEBAR));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            if (c.click == IDC_GENERAL_FLAT_TITLEBAR) {
                // A disabled button takes no click: a real one, as the user's.
                HWND flat = d.Control(kGeneral, c.click);
                RECT r{};
                ::GetClientRect(flat, &r);
                // A real mouse click at the button's centre; the 300 ms sleep lets the input be
                // handled before the checks.
                testsupport::Click(testsupport::CentreOnScreen(flat, r));
                ::Sleep(300);
            } else {
                d.Click(kGeneral, c.click);
            }
            EXPECT_EQ(barTop(), c.top);
            // Per the rows, the close button shows only when the close mode is on and a title bar
            // is shown.
            EXPECT_EQ(::IsWindowVisible(frame.CloseButton()) != FALSE, c.closeShown);
            EXPECT_EQ(d.Enabled(kGeneral, IDC_GENERAL_CLOSE_BUTTON), c.closeBoxEnabled);
            EXPECT_EQ(f.Band().Settings().TitleBarMode, c.titleMode);
            EXPECT_EQ(f.Band().Settings().CloseButtonMode, c.closeMode);
        }
        d.CloseBox();
    });
}
