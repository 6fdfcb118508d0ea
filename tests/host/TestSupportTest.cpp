// The shared test helpers do what the other test programs rely on.
#include <windows.h>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

#include "support/TestSupport.h"
#include "support/UnexpectedBoxGuard.h"

using namespace testsupport;

TEST(TestSupport, ModalBoxIsFoundReadAndAnsweredWithTheButtonAsked) {
    ModalBoxWatcher boxes(IDCANCEL);
    int answer = ::MessageBoxW(nullptr, L"The %s text", L"A caption", MB_OKCANCEL);
    EXPECT_EQ(answer, IDCANCEL);
    ASSERT_EQ(boxes.Count(), 1u);
    ModalBox box = boxes.Last();
    EXPECT_EQ(box.text, L"The %s text");
    EXPECT_EQ(box.caption, L"A caption");
    EXPECT_EQ(box.buttons.size(), 2u);
}

// A box no watcher was armed for is closed at once and reported with its
// text, instead of blocking the test until the run's timeout.
TEST(TestSupport, UnexpectedMessageBoxIsReportedAndClosed) {
    std::vector<ModalBox> reported;
    std::mutex mutex;
    // The reporter fills reported under the mutex and the checks read it under the same mutex, so
    // there is no race if the guard calls the reporter on a thread other than the test's; the
    // previous reporter is put back right after the box, before any check can stop the test.
    UnexpectedBoxGuard::Reporter previous = UnexpectedBoxGuard::SetReporter([&](const ModalBox& box) {
        std::lock_guard<std::mutex> lock(mutex);
        reported.push_back(box);
    });
    const int answer = ::MessageBoxW(nullptr, L"Nobody expects this", L"Surprise", MB_YESNO);
    UnexpectedBoxGuard::SetReporter(previous);
    // The guard closed the MB_YESNO box itself and MessageBoxW returned IDNO, without any button
    // being pressed by the test.
    EXPECT_EQ(answer, IDNO);
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].caption, L"Surprise");
    EXPECT_EQ(reported[0].text, L"Nobody expects this");
}

// While appData lives, the shell's AppData path points at a new folder; when it goes out of scope
// the path reads as before and that folder is gone.
TEST(TestSupport, AppDataFolderIsFreshWhileItLivesAndRestoredAfter) {
    const std::wstring before = ShellAppDataPath();
    ASSERT_FALSE(before.empty());
    std::wstring inside;
    {
        ScopedAppDataFolder appData;
        ASSERT_TRUE(appData.Ready());
        inside = appData.Path();
        // Paths are compared without regard to case, so a change of case alone would not count as
        // a new folder.
        EXPECT_NE(lstrcmpiW(inside.c_str(), before.c_str()), 0);
        EXPECT_EQ(ShellAppDataPath(), inside);
        EXPECT_EQ(appData.ItemsFile(), inside + L"\\Navitrel\\Navitrel - Items.xml");
        ASSERT_TRUE(::CreateDirectoryW(appData.NavitrelFolder().c_str(), nullptr));
        ASSERT_TRUE(WriteFileBytes(appData.SettingsFile(), "<Navitrel/>"));
        EXPECT_EQ(ReadFileBytes(appData.SettingsFile()), "<Navitrel/>");
    }
    EXPECT_EQ(ShellAppDataPath(), before);
    // INVALID_FILE_ATTRIBUTES means the redirected folder was deleted along with the files written
    // into it.
    EXPECT_EQ(::GetFileAttributesW(inside.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(TestSupport, MouseInputLandsOnTheScreenPointAsked) {
    // The points include the screen origin and uneven coordinates. PumpPending runs between each
    // move and the GetCursorPos read that checks where the cursor landed.
    const POINT points[] = {{0, 0}, {17, 433}, {640, 512}, {1000, 9}};
    for (POINT point : points) {
        MouseMove(point);
        PumpPending();
        POINT at{};
        ::GetCursorPos(&at);
        EXPECT_EQ(at.x, point.x);
        EXPECT_EQ(at.y, point.y);
    }
}

// The failure message narrows each wide character on its own, which keeps only plain ASCII paths
// readable.
TEST(TestSupport, BuildProgramsSitBesideTheTestProgram) {
    for (const std::wstring& path : {NavitrelDllPath(), HostExePath()})
        EXPECT_TRUE(FileExists(path)) << std::string(path.begin(), path.end());
}
