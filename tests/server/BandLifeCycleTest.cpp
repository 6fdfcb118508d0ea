// The band's life in the host stand-in, many times over: opened and closed as
// Explorer does, let go of without CloseDW, or refused by its own SetSite.
// Each way leaves the process as it found it.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "BandTesting.h"
#include "FolderWindow.h"
#include "support/TestSupport.h"

using testsupport::kBandClsid;

namespace {

using bandtest::ProcessCounts;

HRESULT NavitrelCanUnloadNow() {
    using CanUnloadNow = HRESULT(WINAPI*)();
    auto canUnload = reinterpret_cast<CanUnloadNow>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"navitrel.dll"), "DllCanUnloadNow")));
    return canUnload ? canUnload() : E_UNEXPECTED;
}

// One way a host ends the band.
struct Ending {
    const char* name;
    bool closeBeforeRelease;  // the host calls CloseDW before it lets the band go
    bool inputObjectSite;     // false: SetSite fails after the bar window is made
};

// Opens the bar and ends it as ending says; whether it went as expected.
bool OpenAndEnd(host::FolderWindow& folder, const Ending& ending) {
    host::SiteServices& services = folder.NextSiteServices();
    services.closeBeforeRelease = ending.closeBeforeRelease;
    services.inputObjectSite = ending.inputObjectSite;
    const HRESULT opened = folder.ShowBrowserBar(kBandClsid, true);
    if (!ending.inputObjectSite) return FAILED(opened) && !folder.Bar().IsOpen();
    if (opened != S_OK) return false;
    HWND bar = folder.Bar().BandWindow();
    // The rows come in the bar's own turns.
    const bool filled = bandtest::WaitUntilRowsShown(bar, 7);
    ::UpdateWindow(folder.Window());
    testsupport::PumpPending();
    folder.CloseBar();
    return filled && !::IsWindow(bar);
}

}  // namespace

TEST(BandLifeCycle, EveryWayOfEndingTheBandLeavesNothingBehind) {
    bandtest::RequireRegistration();
    testsupport::ScopedAppDataFolder appData;
    ASSERT_TRUE(appData.Ready());
    host::FolderWindowOptions options;
    options.loadHelperObjects = false;
    host::FolderWindow folder;
    ASSERT_TRUE(folder.Open(options));

    // A cycle loads the first-start rows and their shell icons: twenty of each
    // ending keep the test well inside ctest's time.
    constexpr int kCycles = 20;
    const Ending endings[] = {
        {"closed as Explorer does", true, true},
        {"SetSite fails after the window is made", true, false},
        {"let go of without CloseDW, its window destroyed by the host", false, true},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        // The first bar loads the module, GDI+ and the shell's caches.
        ASSERT_TRUE(OpenAndEnd(folder, ending));
        const ProcessCounts before = bandtest::CountProcessObjects();
        ASSERT_GT(before.gdiObjects, 0) << "no GDI handle table to count in";
        ASSERT_GT(before.windows, 0) << "the folder window is not counted";
        ASSERT_GT(before.kernelHandles, 0) << "no count of kernel handles";
        for (int i = 0; i < kCycles; ++i) ASSERT_TRUE(OpenAndEnd(folder, ending)) << "cycle " << i;
        const ProcessCounts after = bandtest::CountProcessObjects();
        EXPECT_EQ(after.gdiObjects, before.gdiObjects);
        EXPECT_EQ(after.windows, before.windows);
        EXPECT_EQ(after.kernelHandles, before.kernelHandles) << bandtest::DescribeHandles(before, after);
        EXPECT_EQ(NavitrelCanUnloadNow(), S_OK) << "a band object is still alive";
    }
}
