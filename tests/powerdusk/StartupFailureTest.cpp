/*
 * Runs config.ini texts that each hold one bad value through RunStartupCase. The checks cover both
 * the texts of the box and how far the settings took effect. Each case gives fragments the box
 * text has to contain, a check on the window and, in some cases, a step that writes files.
 * Settings the program applies before the bad value must show, and those it applies after must
 * keep their designed values.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "StartupRunner.h"

using namespace powerdusk_test;

// The first value that cannot be used stops the start-up: what came before it
// stays, nothing after it is applied, a box says what was wrong, and the window
// opens all the same.
TEST(StartupFailure, ABadValueStopsTheLaterSettings) {
    const StartupCase cases[] = {
        {"whole number in the middle of the sizes",
         "[Main]\nMode=0\nTitel=Late\n[Size]\nwHeight=200\nwWidth=abc\ndWidth=100\n"
         "[Save]\nLastOption=2\n",
         {L"\"wWidth\"", L"[Size]", L"\"abc\" is not a whole number"},
         [](const FormView& v) {
             ExpectSingleBorder(v);                      // before: applied
             ExpectBounds(v.window, 120, 40, 361, 200);  // height applied, place not yet
             ExpectBounds(v.image1, 0, 0, 355, 177);
             ExpectBounds(v.comboBox1, 8, 88, 257, 22);  // after: not applied
             // Titel comes before the bad value in the file, yet the designed caption is expected,
             // so what counts is the order in which the program applies the settings, not the
             // file's order.
             EXPECT_EQ(v.caption, L"Powerdusk");
             ExpectDesignedEntries(v);
             // LastOption=2 is not applied, so nothing is selected.
             EXPECT_EQ(v.selection, -1);
         }},
        {"border number", "[Main]\nMode=one\n[Size]\nwWidth=400\n",
         {L"\"Mode\"", L"[Main]", L"\"one\""},
         [](const FormView& v) {
             // The bad Mode stops everything that follows it, so the width of 400 is not applied
             // and the width stays 361.
             ExpectToolWindowBorder(v);  // as designed
             ExpectBounds(v.window, 120, 40, 361, 139);
         }},
        {"colour text",
         "[Main]\nTitel=Mine\n[position]\ndleft=20\n[DropDownBox]\nFont=Courier New\n"
         "Color=#GG0000\nLogOff=\n",
         {L"\"Color\"", L"[DropDownBox]", L"\"#GG0000\" is not a colour"},
         [](const FormView& v) {
             // Titel, dleft and the list font come before the bad colour and are applied; LogOff=
             // comes after it, so the entries stay as designed.
             EXPECT_EQ(v.caption, L"Mine");
             ExpectBounds(v.window, 0, 0, 361, 139);
             EXPECT_EQ(v.comboBox1.left, 20);
             // No entry is selected yet, so the list draws no text: its font can
             // be read in the form's own process only.
             if (v.sameProcess) {
                 ASSERT_TRUE(v.listFont.has_value());
                 EXPECT_EQ(v.listFont->face, L"Courier New");
             }
             ExpectFont(v, FontOf::Button, L"Arial", -11);
             ExpectDesignedEntries(v);
         },
         nullptr, L"Mine"},
        {"button colour after the entries",
         "[DropDownBox]\nLogOff=\n[Save]\nLastOption=1\n[Button]\nColor=#12345Z\nText=Go\n",
         {L"\"Color\"", L"[Button]", L"\"#12345Z\""},
         [](const FormView& v) {
             EXPECT_EQ(v.entries[2], L"Log Off");
             // LastOption=1 is applied before the bad button colour, but Text=Go is not, so the
             // button keeps its designed text.
             EXPECT_EQ(v.selection, 1);
             EXPECT_EQ(v.buttonText, L"proceed");
         },
         nullptr, L""},
        {"missing picture", "[Main]\nMode=1\nPicture={folder}\\missing.bmp\n[Size]\nwWidth=400\n",
         {L"\"Picture\"", L"[Main]", L"missing.bmp\" cannot be opened"},
         [](const FormView& v) {
             // Mode=1 is applied before the missing picture stops the start-up; wWidth=400 is not.
             ExpectToolWindowBorder(v);
             ExpectBounds(v.window, 120, 40, 361, 139);
         }},
        {"picture of an unknown kind", "[Main]\nPicture={folder}\\logo.png\n",
         {L"\"Picture\"", L"logo.png\" is not of a known kind"},
         [](const FormView& v) { ExpectBounds(v.window, 120, 40, 361, 139); },
         [](const LauncherFolder& f) { f.WriteFile(L"logo.png", "not looked at"); }},
        {"file that holds no picture", "[Main]\nPicture={folder}\\text.bmp\n",
         {L"\"Picture\"", L"text.bmp\" does not hold a picture"},
         [](const FormView&) {},
         [](const LauncherFolder& f) { f.WriteFile(L"text.bmp", "just some text"); }},
        {"icon that cannot be loaded",
         "[Main]\nIcon={folder}\\missing.ico\n[DropDownBox]\nLogOff=\n",
         {L"\"Icon\"", L"[Main]", L"missing.ico\" cannot be loaded"},
         [](const FormView& v) {
             EXPECT_EQ(v.entries[2], L"Log Off");
             if (v.sameProcess) {
                 ASSERT_TRUE(v.bigIcon.has_value());
                 // After the failed load the form has no big icon.
                 EXPECT_EQ(*v.bigIcon, nullptr);
             }
         },
         nullptr, L""},
    };
    for (const StartupCase& c : cases) RunStartupCase(c);
}
