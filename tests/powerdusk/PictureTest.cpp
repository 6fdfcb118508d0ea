/*
 * Checks that the launcher's window shows the picture and the caption icon named in config.ini,
 * and that button and list texts are painted in their configured colours. Most cases go through
 * RunStartupCase, which takes a config text, the texts expected in a start-up box, a check on the
 * resulting FormView and, optionally, a step that writes files into the LauncherFolder; "{folder}"
 * in a config names files written by that step. All checks read colours from the screen. The
 * relative-name test starts the real program in a different working folder, and the list-colour
 * test runs the window in-process with the recording power table so that it can press keys.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "LauncherRuns.h"
#include "PictureFiles.h"
#include "PowerRecorder.h"
#include "StartupRunner.h"
#include "TForm1.h"

using namespace powerdusk_test;

namespace {

// Image1 shows the picture at its own size in its top-left corner; the rest of
// it is the button-face colour.
void ExpectPicture(const FormView& v, COLORREF color) {
    // Every picture used is at least 12 x 10 pixels, so (2,2) always lies inside it. None reaches
    // (150,80), apart from the 400 x 150 bitmap, which is checked separately.
    HWND image1 = ::GetDlgItem(v.form, powerdusk::TForm1::Image1Id);
    EXPECT_EQ(ScreenPixel(image1, 2, 2), color);
    EXPECT_EQ(ScreenPixel(image1, 150, 80), ::GetSysColor(COLOR_BTNFACE));
}

}  // namespace

TEST(Pictures, ImageShowsThePictureFile) {
    // The fields are: name, config text, expected box texts (empty, so no box is expected), the
    // check, and the file setup.
    const StartupCase cases[] = {
        {"bitmap", "[Main]\nPicture={folder}\\green.BMP\n", {},
         [](const FormView& v) { ExpectPicture(v, RGB(0, 255, 0)); },
         [](const LauncherFolder& f) {
             f.WriteFile(L"green.BMP", BitmapFileBytes(20, 10, RGB(0, 255, 0)));
         }},
        {"bitmap larger than the window", "[Main]\nPicture={folder}\\big.bmp\n", {},
         [](const FormView& v) {
             HWND image1 = ::GetDlgItem(v.form, powerdusk::TForm1::Image1Id);
             // A 400 x 150 picture covers (150,80), so that point shows the picture's colour
             // instead of the button face.
             EXPECT_EQ(ScreenPixel(image1, 150, 80), RGB(0, 128, 0));
             // The list and the button stay in front of the picture.
             RECT button{};
             ::GetWindowRect(::GetDlgItem(v.form, powerdusk::TForm1::BitBtn1Id), &button);
             // If the picture were drawn over the button, green would show inside the button's
             // rectangle; instead, some of the button's own text colour has to appear there.
             EXPECT_EQ(CountScreenPixels(button, RGB(0, 128, 0)), 0);
             EXPECT_GT(CountScreenPixels(button, ::GetSysColor(COLOR_WINDOWTEXT)), 0);
         },
         [](const LauncherFolder& f) {
             f.WriteFile(L"big.bmp", BitmapFileBytes(400, 150, RGB(0, 128, 0)));
         }},
        {"icon", "[Main]\nPicture={folder}\\magenta.ico\n", {},
         [](const FormView& v) { ExpectPicture(v, RGB(255, 0, 255)); },
         [](const LauncherFolder& f) {
             f.WriteFile(L"magenta.ico", IconFileBytes(32, RGB(255, 0, 255)));
         }},
        {"metafile", "[Main]\nPicture={folder}\\cyan.emf\n", {},
         [](const FormView& v) { ExpectPicture(v, RGB(0, 255, 255)); },
         [](const LauncherFolder& f) {
             // An ASSERT inside the lambda ends only the lambda, not the whole test.
             ASSERT_TRUE(WriteMetafile(f.File(L"cyan.emf"), 40, 30, RGB(0, 255, 255)));
         }},
        {"jpeg", "[Main]\nPicture={folder}\\blue.jpg\n", {},
         [](const FormView& v) {
             HWND image1 = ::GetDlgItem(v.form, powerdusk::TForm1::Image1Id);
             // The tolerances of 40 and 215 allow for JPEG's lossy colours.
             COLORREF pixel = ScreenPixel(image1, 2, 2);
             // Close to blue: the format is lossy.
             EXPECT_LT(GetRValue(pixel), 40);
             EXPECT_LT(GetGValue(pixel), 40);
             EXPECT_GT(GetBValue(pixel), 215);
             EXPECT_EQ(ScreenPixel(image1, 150, 80), ::GetSysColor(COLOR_BTNFACE));
         },
         [](const LauncherFolder& f) {
             // FALSE lets the copy overwrite a file that is already there.
             ASSERT_TRUE(::CopyFileW(BlueJpegPath().c_str(), f.File(L"blue.jpg").c_str(), FALSE));
         }},
    };
    for (const StartupCase& c : cases) RunStartupCase(c);
}

// A relative name is looked up beside config.ini first, then in the current
// directory, so a shortcut that starts the program in another folder still shows
// the pictures.
TEST(Pictures, ARelativeNameIsLookedUpBesideConfigIniFirst) {
    // beside and inWorkingFolder say where the two files are written; picture and icon are the
    // colours the window is expected to show.
    struct Case {
        const char* name;
        bool beside;
        bool inWorkingFolder;
        COLORREF picture;  // Image1's corner
        COLORREF icon;     // beside the caption
    };
    // The two sets of files use different colours, so the screen shows which copy was loaded.
    const COLORREF kBeside = RGB(0, 255, 0);
    const COLORREF kWorking = RGB(255, 0, 255);
    // When both folders hold the files, the copies beside config.ini win; the working folder is
    // used only when nothing is found beside config.ini.
    const Case cases[] = {
        {"beside config.ini only", true, false, kBeside, RGB(200, 0, 0)},
        {"in both folders", true, true, kBeside, RGB(200, 0, 0)},
        {"in the current directory only", false, true, kWorking, RGB(0, 0, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LauncherFolder folder;
        LauncherFolder working;
        ASSERT_TRUE(folder.Ready());
        ASSERT_TRUE(working.Ready());
        // Plain names with no folder make the program search for the files.
        folder.WriteConfig("[Main]\nPicture=pic.bmp\nIcon=app.ico\n");
        if (c.beside) {
            folder.WriteFile(L"pic.bmp", BitmapFileBytes(20, 10, kBeside));
            folder.WriteFile(L"app.ico", IconFileBytes(32, RGB(200, 0, 0)));
        }
        if (c.inWorkingFolder) {
            working.WriteFile(L"pic.bmp", BitmapFileBytes(20, 10, kWorking));
            working.WriteFile(L"app.ico", IconFileBytes(32, RGB(0, 0, 200)));
        }
        // The program of folder is started with working as its current directory.
        StartedLauncher program(folder, working.Folder());
        HWND form = program.WaitForWindow();
        ASSERT_NE(form, nullptr);
        // If a box did come, its text is printed so the failure shows the reason.
        EXPECT_FALSE(program.Box().shown) << testing::PrintToString(program.Box().text);
        EXPECT_EQ(ScreenPixel(::GetDlgItem(form, powerdusk::TForm1::Image1Id), 2, 2), c.picture);
        RECT window{};
        ::GetWindowRect(form, &window);
        // A 40 x 30 area at the window's top-left corner covers the start of the caption, where
        // the icon is drawn.
        RECT captionStart{window.left, window.top, window.left + 40, window.top + 30};
        EXPECT_GT(CountScreenPixels(captionStart, c.icon), 0);
    }
}

// The icon shows at the left of the caption.
TEST(Pictures, IconFileBecomesTheWindowIcon) {
    RunStartupCase({"icon", "[Main]\nIcon={folder}\\app.ico\n", {},
                    [](const FormView& v) {
                        // WM_GETICON answers in the form's own process only; the
                        // caption's pixels are read in both.
                        if (v.sameProcess) {
                            // bigIcon is filled only when the form runs in the test's own process.
                            ASSERT_TRUE(v.bigIcon.has_value());
                            EXPECT_NE(*v.bigIcon, nullptr);
                        }
                        RECT captionStart{v.window.left, v.window.top, v.window.left + 40,
                                          v.window.top + 30};
                        EXPECT_GT(CountScreenPixels(captionStart, RGB(200, 0, 0)), 0);
                    },
                    [](const LauncherFolder& f) {
                        f.WriteFile(L"app.ico", IconFileBytes(32, RGB(200, 0, 0)));
                    }});
}

TEST(Colours, TextsArePaintedInTheirColours) {
    // The red button text is found by counting the red pixels that FormView gathers from the
    // button.
    RunStartupCase({"red button text", "[Button]\nColor=#FF0000\n", {},
                    [](const FormView& v) { EXPECT_GT(v.redButtonPixels, 0); }});
    // An empty config keeps the system text colour, so no red appears and the window-text colour
    // does show on the button.
    RunStartupCase({"system text colour", "", {},
                    [](const FormView& v) {
                        EXPECT_EQ(v.redButtonPixels, 0);
                        RECT face{};
                        ::GetWindowRect(::GetDlgItem(v.form, powerdusk::TForm1::BitBtn1Id), &face);
                        EXPECT_GT(CountScreenPixels(face, ::GetSysColor(COLOR_WINDOWTEXT)), 0);
                    }});
}

// The list shows its entry in its own colour once the focus has moved on (Tab)
// and the entry is no longer drawn as the highlighted selection.
TEST(Colours, ListTextTakesItsColourWhenNotHighlighted) {
    LauncherFolder folder;
    ASSERT_TRUE(folder.Ready());
    folder.WriteConfig("[DropDownBox]\nColor=#FF0000\n");
    // The recorder is reset before the table is used, so the calls list covers only this test.
    PowerRecorder::Reset();
    // The window runs in the test's thread, so PressKey can give the focus and deliver the key
    // directly.
    LauncherInProcess launcher(folder, PowerRecorder::Api());
    HWND form = launcher.Start();
    ASSERT_NE(form, nullptr);
    HWND list = launcher.Form().ComboBox1();
    RECT listRect{};
    ::GetWindowRect(list, &listRect);
    // The list starts with the focus and draws its entry highlighted, so none of the red text
    // shows yet.
    ASSERT_EQ(::GetFocus(), list);
    EXPECT_EQ(CountScreenPixels(listRect, RGB(255, 0, 0)), 0);
    // Tab moves the focus to the button, after which the list draws its entry in the configured
    // red.
    launcher.PressKey(list, VK_TAB);
    EXPECT_EQ(::GetFocus(), launcher.Form().BitBtn1());
    EXPECT_GT(CountScreenPixels(listRect, RGB(255, 0, 0)), 0);
    // Tab only moves the focus, so no power request is recorded.
    EXPECT_TRUE(PowerRecorder::Current().calls.empty());
}
