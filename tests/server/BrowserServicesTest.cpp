// FindBrowserWindow and CloseBar: the browser reached through the band's site.
#include <windows.h>
#include <gtest/gtest.h>

#include "BandTesting.h"
#include "FolderWindow.h"
#include "support/TestSupport.h"

using testsupport::kBandClsid;
using testsupport::ModalBoxWatcher;

namespace {

// The band is made in-process, not through COM, and the folder window is opened without helper
// objects; the band gets a site only when a test calls Host.
class BrowserServices : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(appData_.Ready());
        ASSERT_TRUE(band_.Made());
        host::FolderWindowOptions options;
        options.loadHelperObjects = false;
        ASSERT_TRUE(folder_.Open(options));
    }
    void TearDown() override { folder_.Close(); }

    // The services must be set before HostBand, because they shape the next site the folder window
    // hands out.
    void Host(const host::SiteServices& services) {
        folder_.NextSiteServices() = services;
        ASSERT_EQ(folder_.HostBand(band_.Unknown(), kBandClsid), S_OK);
        ASSERT_TRUE(::IsWindow(band_->BarHwnd()));
    }

    testsupport::ScopedAppDataFolder appData_;
    bandtest::LocalBand band_;
    host::FolderWindow folder_;
};

struct MissingService {
    const char* name;
    host::SiteServices services;
    const wchar_t* message;
};

// Each case turns off one service and gives the message box text the band must show for it.
std::vector<MissingService> MissingServices() {
    host::SiteServices noProvider;
    noProvider.serviceProvider = false;
    host::SiteServices noTopLevel;
    noTopLevel.topLevelBrowser = false;
    host::SiteServices noBrowser;
    noBrowser.webBrowserApp = false;
    return {{"no IServiceProvider", noProvider, L"No Service Provider"},
            {"no top-level browser", noTopLevel, L"No TopLevel Browser"},
            {"no IWebBrowser2", noBrowser, L"No WebBrowser2 Interface Detected"}};
}

}  // namespace

TEST_F(BrowserServices, FindBrowserWindowGivesTheFolderWindow) {
    Host(host::SiteServices());
    ModalBoxWatcher boxes;
    // With every service present, the lookup reaches the folder window and no message box appears.
    EXPECT_EQ(band_->FindBrowserWindow(), folder_.Window());
    EXPECT_EQ(boxes.Count(), 0u);
}

// A band with no site returns null and ignores CloseBar, showing no box.
TEST_F(BrowserServices, WithoutASiteNothingIsLookedUp) {
    ModalBoxWatcher boxes;
    EXPECT_EQ(band_->FindBrowserWindow(), nullptr);
    band_->CloseBar();
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(BrowserServices, CloseBarAsksTheBrowserToCloseTheBar) {
    Host(host::SiteServices());
    HWND bar = band_->BarHwnd();
    ModalBoxWatcher boxes;
    band_->CloseBar();
    EXPECT_EQ(boxes.Count(), 0u);
    // The host closes the bar once its window gets to it.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !folder_.Bar().IsOpen(); }));
    EXPECT_FALSE(::IsWindow(bar));
    EXPECT_EQ(band_->BarHwnd(), nullptr);
}

TEST_F(BrowserServices, AMissingServiceIsReportedAndEndsTheOperation) {
    for (const MissingService& missing : MissingServices()) {
        SCOPED_TRACE(missing.name);
        Host(missing.services);
        {
            ModalBoxWatcher boxes;
            EXPECT_EQ(band_->FindBrowserWindow(), nullptr);
            band_->CloseBar();
            boxes.Stop();
            // One box comes from FindBrowserWindow and one from CloseBar, each with the service's
            // message, an empty caption and only an OK button.
            ASSERT_EQ(boxes.Count(), 2u);
            for (const testsupport::ModalBox& box : boxes.Boxes()) {
                EXPECT_EQ(box.text, missing.message);
                EXPECT_EQ(box.caption, L"");
                EXPECT_EQ(box.buttons, std::vector<std::wstring>{L"OK"});
            }
        }
        // Runs pending messages so that any close the band might have requested would already have
        // happened before the open check.
        testsupport::PumpPending();
        EXPECT_TRUE(folder_.Bar().IsOpen()) << "the bar stays open";
        folder_.CloseBar();
    }
}
