/*
 * Drives tables of config.ini texts through RunStartupCase, so every case is checked both in a
 * started program and in the test's process. The cases cover defaults, sizes and pulled-back
 * positions, border modes, texts and selection, and fonts given in points.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "StartupRunner.h"

using namespace powerdusk_test;
using Entries = std::vector<std::wstring>;

namespace {

void ExpectDefaults(const FormView& view) {
    ExpectBounds(view.window, 0, 0, 361, 139);
    ExpectSingleBorder(view);
    EXPECT_EQ(view.caption, L"");
    EXPECT_EQ(view.entries, (Entries{L"ShutDown", L"Restart", L"LogOff", L"Sleep"}));
    EXPECT_EQ(view.selection, 0);
    // The image is the window less 6 wide and 23 high: 361 - 6 = 355 and 139 - 23 = 116.
    ExpectBounds(view.image1, 0, 0, 355, 116);
    ExpectBounds(view.comboBox1, 8, 88, 257, 22);
    EXPECT_EQ(view.listItemHeight, 14);
    ExpectBounds(view.bitBtn1, 274, 88, 73, 21);
    EXPECT_EQ(view.buttonText, L"proceed");
    // The big icon is read only in the test's process, where it must be present and null.
    if (view.sameProcess) {
        ASSERT_TRUE(view.bigIcon.has_value());
        EXPECT_EQ(*view.bigIcon, nullptr);
    }
    ExpectFont(view, FontOf::List, L"Arial", -11);
    ExpectFont(view, FontOf::Button, L"Arial", -11);
}

}  // namespace

// A missing file, an empty file and keys with empty values all give the same defaults.
TEST(Startup, WithoutSettingsTheDesignedWindowOpensAtTheCorner) {
    const StartupCase cases[] = {
        {"no config.ini", std::nullopt, {}, ExpectDefaults},
        {"empty config.ini", std::string(), {}, ExpectDefaults},
        {"keys present but empty", "[Main]\nMode=\nTitel=\nPicture=\n[Size]\nwHeight=\ndWidth=\n"
                                   "[Position]\nwLeft=\n[position]\ndleft=\n",
         {}, ExpectDefaults},
    };
    for (const StartupCase& c : cases) RunStartupCase(c);
}

TEST(Startup, WindowAndControlsTakeTheirSizesAndPlaces) {
    // A left edge past the window is pulled back so the list ends at the window's right edge: 361
    // - 257 = 104.
    const StartupCase cases[] = {
        {"list left beyond the window", "[Position]\ndleft=500\n", {},
         [](const FormView& v) { ExpectBounds(v.comboBox1, 361 - 257, 88, 257, 22); }},
        {"window size", "[Size]\nwWidth=400\nwHeight=200\n", {},
         [](const FormView& v) {
             ExpectBounds(v.window, 0, 0, 400, 200);
             // This is the same 6 by 23 difference as in the defaults: 400 - 6 = 394 and 200 - 23
             // = 177.
             ExpectBounds(v.image1, 0, 0, 394, 177);
         }},
        {"control sizes, limited positions and place",
         "[size]\nwWidth=420\ndWidth=200\ndHeight=30\nbWidth=80\nbHeight=25\n"
         "[POSITION]\nWLEFT=50\nwtop=60\ndleft=300\ndtop=-5\nbleft=1000\nbtop=1000\n",
         {},
         [](const FormView& v) {
             // Section and key names match in any case, and the unset height stays 139.
             ExpectBounds(v.window, 50, 60, 420, 139);
             // The negative top is kept, while dleft=300 is pulled back to 420 - 200 = 220.
             ExpectBounds(v.comboBox1, 420 - 200, -5, 200, 30);
             // Both button coordinates of 1000 are pulled back, to 420 - 80 = 340 and 139 - 25 =
             // 114.
             ExpectBounds(v.bitBtn1, 420 - 80, 139 - 25, 80, 25);
         }},
        {"tool-window border", "[Main]\nMode=1\n", {},
         [](const FormView& v) {
             // Mode=1 gives a tool-window border and leaves the default bounds.
             ExpectToolWindowBorder(v);
             ExpectBounds(v.window, 0, 0, 361, 139);
         }},
        {"other border numbers", "[Main]\nMode=2\n", {},
         [](const FormView& v) { ExpectSingleBorder(v); }},
    };
    for (const StartupCase& c : cases) RunStartupCase(c);
}

TEST(Startup, TextsAndSelectionComeFromTheFile) {
    const StartupCase cases[] = {
        {"entry present but empty", "[DropDownBox]\nLogOff=\n", {},
         [](const FormView& v) {
             // Only the emptied entry takes its designed text; the others keep their defaults.
             EXPECT_EQ(v.entries, (Entries{L"ShutDown", L"Restart", L"Log Off", L"Sleep"}));
         }},
        {"all entries empty", "[DropDownBox]\nShutDown=\nRestart=\nLogOff=\nSleep=\n", {},
         [](const FormView& v) { ExpectDesignedEntries(v); }},
        {"own texts, caption and last option",
         "[Main]\nTitel=Good night\n[DropDownBox]\nShutDown=Off\nSleep=Nap\n"
         "[Button]\nText=Go\n[Save]\nLastOption=3\n",
         {},
         [](const FormView& v) {
             EXPECT_EQ(v.caption, L"Good night");
             EXPECT_EQ(v.entries, (Entries{L"Off", L"Restart", L"LogOff", L"Nap"}));
             // The selection is zero-based: 3 selects the fourth entry, Nap.
             EXPECT_EQ(v.selection, 3);
             EXPECT_EQ(v.buttonText, L"Go");
         }},
        {"last option outside the list", "[Save]\nLastOption=7\n", {},
         [](const FormView& v) { EXPECT_EQ(v.selection, -1); }},
        {"last option not a number", "[Save]\nLastOption=two\n[Button]\nText=\n", {},
         [](const FormView& v) {
             // A value that is not a number leaves the first entry selected, while 7, past the
             // list, selects none (-1). An empty button text falls back to proceed.
             EXPECT_EQ(v.selection, 0);
             EXPECT_EQ(v.buttonText, L"proceed");
         }},
    };
    for (const StartupCase& c : cases) RunStartupCase(c);
}

TEST(Startup, FontsAreNamedAndSizedInPoints) {
    const StartupCase cases[] = {
        {"own fonts",
         "[DropDownBox]\nFont=Courier New\n[Size]\ndfont=12\nbfont=10\n"
         "[Button]\nFont=Times New Roman\n",
         {},
         [](const FormView& v) {
             // Point sizes become negative pixel heights: 12 gives -16 and 10 gives -13, as 12 ×
             // 96 / 72 = 16 and 10 × 96 / 72 = 13.3.
             ExpectFont(v, FontOf::List, L"Courier New", -16);
             ExpectFont(v, FontOf::Button, L"Times New Roman", -13);
         }},
        {"unusable sizes and empty names", "[DropDownBox]\nFont=\n[Size]\ndfont=big\nbfont=\n", {},
         [](const FormView& v) {
             // A size that is not a number, an empty size and an empty name each fall back to
             // Arial at -11.
             ExpectFont(v, FontOf::List, L"Arial", -11);
             ExpectFont(v, FontOf::Button, L"Arial", -11);
         }},
    };
    for (const StartupCase& c : cases) RunStartupCase(c);
}
