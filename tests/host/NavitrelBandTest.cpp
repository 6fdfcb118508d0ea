// navitrel.dll's own band, registered and created by CLSID through the
// registry, opens in the folder window and closes as Explorer closes it.
#include <windows.h>
#include <exdisp.h>
#include <gtest/gtest.h>
#include "FolderWindow.h"
#include "WindowCapture.h"
#include "support/ComPtr.h"
#include "support/Handles.h"
#include "support/TestSupport.h"

using namespace testsupport;

TEST(NavitrelBand, OpensByClsidAndClosingThroughTheBrowserSavesItsFiles) {
    ASSERT_EQ(EnsureNavitrelRegistered(), S_OK);
    ScopedAppDataFolder appData;
    ASSERT_TRUE(appData.Ready());
    ModalBoxWatcher boxes;
    host::FolderWindow window;
    host::FolderWindowOptions options;
    options.loadHelperObjects = false;
    ASSERT_TRUE(window.Open(options));

    UniqueVariant clsid;
    clsid.Get()->vt = VT_BSTR;
    clsid.Get()->bstrVal = ::SysAllocString(GuidText(kBandClsid).c_str());
    UniqueVariant show;
    show.Get()->vt = VT_BOOL;
    show.Get()->boolVal = VARIANT_TRUE;
    ASSERT_EQ(window.Browser()->ShowBrowserBar(clsid.Get(), show.Get(), nullptr), S_OK);
    ASSERT_TRUE(window.Bar().IsOpen());
    ComPtr<IDeskBand> band;
    EXPECT_EQ(window.Bar().Band()->QueryInterface(IID_IDeskBand, band.PutVoid()), S_OK);
    HWND barWindow = window.Bar().BandWindow();
    ASSERT_TRUE(::IsWindow(barWindow));
    EXPECT_EQ(::GetParent(barWindow), window.Bar().Rebar());
    host::WaitUntilPainted(window.Window(), 3000);
    band.Reset();

    show.Get()->boolVal = VARIANT_FALSE;
    EXPECT_EQ(window.Browser()->ShowBrowserBar(clsid.Get(), show.Get(), nullptr), S_OK);
    EXPECT_TRUE(PumpUntil([&] { return !window.Bar().IsOpen(); }));
    EXPECT_FALSE(::IsWindow(barWindow));
    EXPECT_TRUE(FileExists(appData.ItemsFile()));
    EXPECT_TRUE(FileExists(appData.SettingsFile()));
    EXPECT_EQ(boxes.Count(), 0u) << std::string(boxes.Last().text.begin(), boxes.Last().text.end());
}
