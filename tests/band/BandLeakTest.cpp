// Opening and closing the bar many times leaves nothing behind.
#include <windows.h>
#include <gtest/gtest.h>

#include "BandTesting.h"
#include "FolderWindow.h"
#include "support/TestSupport.h"

using testsupport::kBandClsid;

namespace {

struct GuiCounts {
    int gdiObjects;
    int windows;
};

GuiCounts CountGuiObjects() {
    testsupport::PumpPending();
    return {bandtest::LiveGdiObjectCount(), bandtest::ThreadWindowCount()};
}

bool OpenAndClose(host::FolderWindow& folder) {
    if (folder.ShowBrowserBar(kBandClsid, true) != S_OK) return false;
    HWND bar = folder.Bar().BandWindow();
    const bool filled = ::SendMessageW(bar, LB_GETCOUNT, 0, 0) == 7;
    ::UpdateWindow(folder.Window());
    testsupport::PumpPending();
    folder.CloseBar();
    return filled && !::IsWindow(bar);
}

}  // namespace

// GetGuiResources answers 0 under Wine, so the process's GDI objects are
// counted in its GDI handle table and its windows by enumeration.
TEST(BandLeaks, TwoHundredOpenAndCloseCyclesLeaveNothingBehind) {
    bandtest::RequireRegistration();
    testsupport::ScopedAppDataFolder appData;
    ASSERT_TRUE(appData.Ready());
    host::FolderWindowOptions options;
    options.loadHelperObjects = false;
    host::FolderWindow folder;
    ASSERT_TRUE(folder.Open(options));

    // The first bar loads the module, GDI+ and the shell's caches.
    ASSERT_TRUE(OpenAndClose(folder));
    const GuiCounts before = CountGuiObjects();
    ASSERT_GT(before.gdiObjects, 0) << "no GDI handle table to count in";

    for (int i = 0; i < 200; ++i) ASSERT_TRUE(OpenAndClose(folder)) << "cycle " << i;

    const GuiCounts after = CountGuiObjects();
    EXPECT_EQ(after.gdiObjects, before.gdiObjects);
    EXPECT_EQ(after.windows, before.windows);

    folder.Close();
    using CanUnloadNow = HRESULT(WINAPI*)();
    auto canUnload = reinterpret_cast<CanUnloadNow>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"navitrel.dll"), "DllCanUnloadNow")));
    ASSERT_NE(canUnload, nullptr);
    EXPECT_EQ(canUnload(), S_OK) << "a band object is still alive";
}

// A count that moves when a GDI object is made: the measure itself works.
TEST(BandLeaks, TheGdiCountSeesOneFont) {
    const int before = bandtest::LiveGdiObjectCount();
    HFONT font = ::CreateFontW(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, L"Arial");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(bandtest::LiveGdiObjectCount(), before + 1);
    UniqueHFont owner(font);
    owner.Reset();
    EXPECT_EQ(bandtest::LiveGdiObjectCount(), before);
}
