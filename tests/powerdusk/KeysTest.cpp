/*
 * Tests the launcher form's keyboard handling. In this process, Escape must close the form
 * whichever control has focus, without touching config.ini or making any recorded power call. In a
 * started process, Escape must end it with exit code 0 and leave config.ini byte for byte as it
 * was, or still absent. Enter on the list or on the button must record the same calls, leave the
 * same file and reach the same end state as clicking the button. Each run uses a fresh
 * LauncherFolder and a reset PowerRecorder.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LauncherRuns.h"
#include "PowerRecorder.h"

using namespace powerdusk_test;

namespace {

// Written by hand, as a user would: a rewrite of the file would show.
const char kHandWrittenConfig[] =
    "; launcher settings\r\n[Main]\r\nTitel = Good night\r\n\r\n[Save]\r\nLastOption=1\r\n";

// What one confirmation left behind: the recorded power calls, config.ini's bytes and whether the
// launcher ended and its window stayed open.
struct Outcome {
    std::vector<std::wstring> calls;
    std::string config;
    bool ended = false;
    bool windowOpen = true;
};

enum class Confirm { EnterOnList, EnterOnButton, ClickOnButton };

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros can only return from void
// functions.
Outcome ConfirmInProcess(const std::string& config, Confirm how) {
    LauncherFolder folder;
    EXPECT_TRUE(folder.Ready());
    folder.WriteConfig(config);
    PowerRecorder::Reset();
    LauncherInProcess launcher(folder, PowerRecorder::Api());
    EXPECT_NE(launcher.Start(), nullptr);
    powerdusk::TForm1& form = launcher.Form();
    switch (how) {
    case Confirm::EnterOnList: launcher.PressKey(form.ComboBox1(), VK_RETURN); break;
    case Confirm::EnterOnButton: launcher.PressKey(form.BitBtn1(), VK_RETURN); break;
    case Confirm::ClickOnButton:
        ::SendMessageW(form.BitBtn1(), BM_CLICK, 0, 0);
        // BM_CLICK is sent straight to the button, so only the messages it posts remain, and Pump
        // handles those.
        launcher.Pump();
        break;
    }
    // Built before launcher and folder are destroyed, so config.ini is read while the folder still
    // exists.
    return Outcome{PowerRecorder::Current().calls, folder.ReadConfig(), launcher.Ended(),
                   launcher.WindowOpen()};
}

}  // namespace

TEST(Keys, EscapeClosesWithoutWritingWhicheverControlHasTheFocus) {
    for (bool onButton : {false, true}) {
        SCOPED_TRACE(onButton ? "focus on the button" : "focus on the list");
        LauncherFolder folder;
        ASSERT_TRUE(folder.Ready());
        folder.WriteConfig(kHandWrittenConfig);
        PowerRecorder::Reset();
        LauncherInProcess launcher(folder, PowerRecorder::Api());
        ASSERT_NE(launcher.Start(), nullptr);
        HWND target = onButton ? launcher.Form().BitBtn1() : launcher.Form().ComboBox1();
        launcher.PressKey(target, VK_ESCAPE);
        EXPECT_FALSE(launcher.WindowOpen());
        EXPECT_TRUE(launcher.Ended());
        // Byte-for-byte equality with the hand-written text shows the file was not rewritten, not
        // even with the same settings.
        EXPECT_EQ(folder.ReadConfig(), kHandWrittenConfig);
        EXPECT_TRUE(PowerRecorder::Current().calls.empty());
    }
}

TEST(Keys, EscapeEndsTheStartedProgramAndLeavesTheFileAsItWas) {
    for (bool withFile : {true, false}) {
        SCOPED_TRACE(withFile ? "with config.ini" : "without config.ini");
        LauncherFolder folder;
        ASSERT_TRUE(folder.Ready());
        if (withFile) folder.WriteConfig(kHandWrittenConfig);
        StartedLauncher program(folder);
        ASSERT_NE(program.WaitForWindow(), nullptr);
        program.PressKey(VK_ESCAPE);
        // Starts nonzero so the check passes only if the process really reports 0.
        DWORD exitCode = 1;
        EXPECT_TRUE(program.WaitForExit(exitCode));
        EXPECT_EQ(exitCode, 0u);
        EXPECT_EQ(folder.HasConfig(), withFile);
        EXPECT_EQ(folder.ReadConfig(), withFile ? kHandWrittenConfig : "");
    }
}

// The click is the reference; the Enter runs must match its entire call list, not only the last
// call.
TEST(Keys, EnterDoesWhatProceedDoes) {
    Outcome clicked = ConfirmInProcess(kHandWrittenConfig, Confirm::ClickOnButton);
    EXPECT_EQ(clicked.calls.back(), L"ExitWindowsEx(18,2147483648)");  // entry 1: restart
    EXPECT_TRUE(clicked.ended);
    EXPECT_FALSE(clicked.windowOpen);
    for (Confirm how : {Confirm::EnterOnList, Confirm::EnterOnButton}) {
        SCOPED_TRACE(how == Confirm::EnterOnList ? "Enter on the list" : "Enter on the button");
        Outcome entered = ConfirmInProcess(kHandWrittenConfig, how);
        EXPECT_EQ(entered.calls, clicked.calls);
        EXPECT_EQ(entered.config, clicked.config);
        EXPECT_EQ(entered.ended, clicked.ended);
        EXPECT_EQ(entered.windowOpen, clicked.windowOpen);
    }
}
