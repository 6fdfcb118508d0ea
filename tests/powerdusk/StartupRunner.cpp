/*
 * Runs each StartupCase twice, each time in a fresh LauncherFolder: once as a started program,
 * once through LauncherInProcess with the PowerRecorder's API. Both windows get the same box,
 * visibility and case checks. Afterwards the folder's config.ini must exist exactly when the case
 * wrote one, with unchanged contents.
 */
#include "StartupRunner.h"

#include <gtest/gtest.h>

#include "LauncherRuns.h"
#include "PowerRecorder.h"

namespace powerdusk_test {
namespace {

void ExpectBox(const StartupBox& box, const StartupCase& c) {
    const std::vector<std::wstring>& says = c.boxSays;
    // A box must appear exactly when the case lists texts, so an empty list with a shown box fails
    // here.
    EXPECT_EQ(box.shown, !says.empty()) << "box text: " << testing::PrintToString(box.text);
    // A null boxCaption skips the caption check; otherwise the header's default or the case's own
    // caption is compared.
    if (box.shown && c.boxCaption) {
        EXPECT_EQ(box.caption, c.boxCaption);
    }
    for (const std::wstring& part : says)
        EXPECT_NE(box.text.find(part), std::wstring::npos)
            << testing::PrintToString(part) << " not in " << testing::PrintToString(box.text);
}

void RunStarted(const StartupCase& c, const LauncherFolder& folder) {
    SCOPED_TRACE("started program");
    StartedLauncher program(folder);
    HWND form = program.WaitForWindow();
    ASSERT_NE(form, nullptr);
    ExpectBox(program.Box(), c);
    FormView view = ReadForm(form, false);
    EXPECT_TRUE(view.visible);
    c.check(view);
    ::PostMessageW(form, WM_CLOSE, 0, 0);
    // Starts non-zero so the zero check below cannot pass on a value WaitForExit left untouched.
    DWORD exitCode = 1;
    EXPECT_TRUE(program.WaitForExit(exitCode));
    EXPECT_EQ(exitCode, 0u);
}

void RunInProcess(const StartupCase& c, const LauncherFolder& folder) {
    SCOPED_TRACE("in the test's process");
    // Cleared first so the empty-calls check at the end sees only this run's calls.
    PowerRecorder::Reset();
    LauncherInProcess launcher(folder, PowerRecorder::Api());
    HWND form = launcher.Start();
    ASSERT_NE(form, nullptr);
    ExpectBox(launcher.Box(), c);
    // The flag is false for the started program and true here, where the window lives in the
    // test's process.
    FormView view = ReadForm(form, true);
    EXPECT_TRUE(view.visible);
    c.check(view);
    launcher.Form().Close();
    EXPECT_TRUE(launcher.Pump());
    // Closing the form must have made no call through the recorded API.
    EXPECT_TRUE(PowerRecorder::Current().calls.empty());
}

}  // namespace

void RunStartupCase(const StartupCase& c) {
    SCOPED_TRACE(c.name);
    // The started run comes first, then the in-process run, each with its own new folder.
    for (bool started : {true, false}) {
        LauncherFolder folder;
        ASSERT_TRUE(folder.Ready());
        // Files from prepare go in before config.ini is written.
        if (c.prepare) c.prepare(folder);
        if (c.config) folder.WriteConfig(*c.config);
        std::string before = folder.ReadConfig();
        if (started)
            RunStarted(c, folder);
        else
            RunInProcess(c, folder);
        // Starting and leaving writes nothing.
        EXPECT_EQ(folder.HasConfig(), c.config.has_value());
        EXPECT_EQ(folder.ReadConfig(), before);
    }
}

void ExpectBounds(const RECT& r, int left, int top, int width, int height) {
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    // Width and height come from the edges: right 347 and left 274 give width 73.
    EXPECT_EQ(r.right - r.left, width);
    EXPECT_EQ(r.bottom - r.top, height);
}

void ExpectSingleBorder(const FormView& view) {
    // WS_CAPTION is two bits, so both must be set; the two border helpers differ only in
    // WS_EX_TOOLWINDOW.
    EXPECT_EQ(view.style & WS_CAPTION, WS_CAPTION);
    EXPECT_EQ(view.style & WS_THICKFRAME, 0);
    EXPECT_EQ(view.exStyle & WS_EX_TOOLWINDOW, 0);
}

void ExpectToolWindowBorder(const FormView& view) {
    EXPECT_EQ(view.style & WS_CAPTION, WS_CAPTION);
    EXPECT_EQ(view.style & WS_THICKFRAME, 0);
    EXPECT_EQ(view.exStyle & WS_EX_TOOLWINDOW, WS_EX_TOOLWINDOW);
}

void ExpectDesignedEntries(const FormView& view) {
    // These are the designed spellings, unlike the ShutDown and LogOff that StartupTest's defaults
    // expect.
    EXPECT_EQ(view.entries,
              (std::vector<std::wstring>{L"Shutdown", L"Restart", L"Log Off", L"Sleep"}));
}

}  // namespace powerdusk_test
