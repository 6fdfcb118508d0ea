// Every class listed under Browser Helper Objects is created when a folder
// window opens and sited with the browser; SetSite(null) and the last Release
// come when the window closes.
#include <windows.h>
#include <gtest/gtest.h>
#include <algorithm>
#include "FolderWindow.h"
#include "TestBand.h"
#include "support/TestSupport.h"

using hosttest::CallLog;

namespace {

std::vector<std::wstring> HelperCalls() {
    std::vector<std::wstring> calls;
    for (const auto& call : CallLog())
        if (call.rfind(L"Helper.", 0) == 0) calls.push_back(call);
    return calls;
}

}  // namespace

TEST(HelperObjects, SitedWithTheBrowserWhenTheWindowOpensAndReleasedWhenItCloses) {
    // Other registered helpers (a registered Loader) may open a bar here too.
    testsupport::ScopedAppDataFolder appData;
    hosttest::ScopedTestClasses classes;
    hosttest::ScopedHelperListing listing;
    ASSERT_TRUE(classes.Ok());
    ASSERT_TRUE(listing.Ok());
    hosttest::ResetCallLog();

    host::FolderWindow window;
    ASSERT_TRUE(window.Open());
    EXPECT_EQ(HelperCalls(), std::vector<std::wstring>{L"Helper.SetSite(browser)"});
    EXPECT_EQ(hosttest::LastHelperBrowserWindow(), window.Window());
    EXPECT_EQ(hosttest::LastHelperBrowserClass(), L"CabinetWClass");
    EXPECT_GE(window.HelperObjects().size(), 1u);

    window.Close();
    EXPECT_EQ(HelperCalls(), (std::vector<std::wstring>{L"Helper.SetSite(browser)", L"Helper.SetSite(null)",
                                                        L"Helper.Released"}));
}

TEST(HelperObjects, NoneAreMadeWhenTheWindowIsToldNotTo) {
    hosttest::ScopedTestClasses classes;
    hosttest::ScopedHelperListing listing;
    hosttest::ResetCallLog();
    host::FolderWindow window;
    host::FolderWindowOptions options;
    options.loadHelperObjects = false;
    ASSERT_TRUE(window.Open(options));
    EXPECT_TRUE(window.HelperObjects().empty());
    EXPECT_TRUE(HelperCalls().empty());
}
