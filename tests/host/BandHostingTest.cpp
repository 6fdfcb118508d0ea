// The folder window hosts a band by CLSID the way Explorer does: the frame's
// window tree, the site, the order of the band calls and the owner-draw
// messages of the band's list box.
#include <windows.h>
#include <commctrl.h>
#include <exdisp.h>
#include <shlguid.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "BarSite.h"
#include "FolderWindow.h"
#include "TestBand.h"
#include "support/ComPtr.h"
#include "support/Handles.h"
#include "support/TestSupport.h"

using namespace testsupport;
using hosttest::CallLog;

namespace {

// Returns the window's class name, or an empty string if GetClassNameW fails, because the buffer
// starts out empty.
std::wstring ClassOf(HWND hwnd) {
    wchar_t name[260] = L"";
    ::GetClassNameW(hwnd, name, 260);
    return name;
}

// ShowBrowserBar exactly as a caller of the browser makes it.
HRESULT ShowBrowserBar(IWebBrowser2* browser, REFCLSID clsid, bool show) {
    // The id is the CLSID as text from host::ClsidText in a VT_BSTR, the show flag is a VT_BOOL,
    // and no size is passed.
    UniqueVariant id;
    id.Get()->vt = VT_BSTR;
    id.Get()->bstrVal = ::SysAllocString(host::ClsidText(clsid).c_str());
    UniqueVariant visible;
    visible.Get()->vt = VT_BOOL;
    visible.Get()->boolVal = show ? VARIANT_TRUE : VARIANT_FALSE;
    return browser->ShowBrowserBar(id.Get(), visible.Get(), nullptr);
}

// The calls the host makes when it opens the band: it sites the band, then asks for its size and
// title, then shows it.
const std::vector<std::wstring> kOpenCalls = {L"SetSite(site)", L"GetBandInfo", L"ShowDW(1)"};
// Closing hides the band, closes it and unsites it, and only after that drops the last reference,
// so "Released" has to come after "SetSite(null)".
const std::vector<std::wstring> kOpenThenCloseCalls = {L"SetSite(site)", L"GetBandInfo", L"ShowDW(1)",
                                                       L"ShowDW(0)",     L"CloseDW",     L"SetSite(null)",
                                                       L"Released"};

// classes_ is declared before window_, so window_ is destroyed first and any band still open is
// closed while the test classes are still served.
class BandHosting : public ::testing::Test {
protected:
    void SetUp() override {
        // The test classes must be served before the window asks for the band by CLSID.
        ASSERT_TRUE(classes_.Ok());
        // The log and the counters are global and outlive each test, so they are emptied before
        // the window opens.
        hosttest::ResetCallLog();
        host::FolderWindowOptions options;
        // With no helper objects loaded, only the band's calls reach the log.
        options.loadHelperObjects = false;
        ASSERT_TRUE(window_.Open(options));
    }
    // Opens the test band through the browser and lets the window paint.
    void OpenBand() {
        ASSERT_EQ(ShowBrowserBar(window_.Browser(), hosttest::kTestBandClsid, true), S_OK);
        ASSERT_TRUE(window_.Bar().IsOpen());
        // At least three rather than exactly three, because each row is drawn once and later
        // repaints may draw rows again.
        EXPECT_TRUE(PumpUntil([] { return hosttest::DrawItemsSeen() >= 3; }, 3000))
            << "the band's three rows were drawn";
    }

    hosttest::ScopedTestClasses classes_;
    host::FolderWindow window_;
};

}  // namespace

TEST_F(BandHosting, ShowBrowserBarBuildsTheExplorerFrameTree) {
    OpenBand();
    host::BarFrame& bar = window_.Bar();
    EXPECT_EQ(CallLog(), kOpenCalls);
    EXPECT_EQ(ClassOf(window_.Window()), L"CabinetWClass");
    EXPECT_EQ(ClassOf(bar.Frame()), L"BaseBar");
    EXPECT_EQ(::GetParent(bar.Frame()), window_.Window());
    EXPECT_EQ(ClassOf(bar.Rebar()), L"ReBarWindow32");
    EXPECT_EQ(::GetParent(bar.Rebar()), bar.Frame());
    EXPECT_EQ(::FindWindowExW(bar.Rebar(), nullptr, L"ToolbarWindow32", nullptr), bar.CloseButton());
    EXPECT_TRUE(::IsWindowVisible(bar.CloseButton()));
    EXPECT_EQ(bar.Title(), hosttest::kBandTitle);

    // The band window sits below the title area and fills the rebar's width.
    ASSERT_EQ(::GetDlgCtrlID(bar.BandWindow()), hosttest::kListId);
    EXPECT_EQ(::GetParent(bar.BandWindow()), bar.Rebar());
    RECT rebar{}, band{}, client{};
    ::GetWindowRect(bar.Rebar(), &rebar);
    ::GetWindowRect(bar.BandWindow(), &band);
    ::GetClientRect(bar.Rebar(), &client);
    // The title area must have a height, or the next check would also pass with the band at the
    // rebar's top.
    EXPECT_GT(bar.TitleHeight(), 0);
    // The band's top is one title height below the rebar's top, its width is the rebar's client
    // width, and its bottom is the rebar's bottom.
    EXPECT_EQ(band.top - rebar.top, bar.TitleHeight());
    EXPECT_EQ(band.right - band.left, client.right);
    EXPECT_EQ(band.bottom, rebar.bottom);
    // The frame is as wide as the band's ptActual.x and the splitter, left of the folder area.
    RECT frame{}, folder{};
    ::GetWindowRect(bar.Frame(), &frame);
    ::GetWindowRect(window_.FolderArea(), &folder);
    // 180 is the ptActual.x that the test band reports from GetBandInfo, and the frame adds the
    // splitter to it.
    EXPECT_EQ(frame.right - frame.left, 180 + host::BarFrame::kSplitterWidth);
    // The folder area starts at the frame's right edge, with no gap and no overlap.
    EXPECT_EQ(folder.left, frame.right);
}

// The site's IOleWindow gives the rebar, which is why the band's list box is created as the
// rebar's child.
TEST_F(BandHosting, SiteGivesTheRebarAndReachesTheBrowser) {
    OpenBand();
    IUnknown* site = hosttest::LastBandSite();
    ASSERT_NE(site, nullptr);
    ComPtr<IOleWindow> window;
    ASSERT_EQ(site->QueryInterface(IID_IOleWindow, window.PutVoid()), S_OK);
    HWND parent = nullptr;
    ASSERT_EQ(window->GetWindow(&parent), S_OK);
    EXPECT_EQ(parent, window_.Bar().Rebar());
    ComPtr<IInputObjectSite> input;
    EXPECT_EQ(site->QueryInterface(IID_IInputObjectSite, input.PutVoid()), S_OK);

    ComPtr<IServiceProvider> services, topLevel;
    ASSERT_EQ(site->QueryInterface(IID_IServiceProvider, services.PutVoid()), S_OK);
    // The browser is reached in two steps: first the top-level browser's service provider, then
    // the web browser application service on that provider.
    ASSERT_EQ(services->QueryService(SID_STopLevelBrowser, IID_IServiceProvider, topLevel.PutVoid()), S_OK);
    ComPtr<IWebBrowser2> browser;
    ASSERT_EQ(topLevel->QueryService(SID_SWebBrowserApp, IID_IWebBrowser2, browser.PutVoid()), S_OK);
    SHANDLE_PTR hwnd = 0;
    ASSERT_EQ(browser->get_HWND(&hwnd), S_OK);
    // get_HWND returns the folder window's handle as a SHANDLE_PTR.
    EXPECT_EQ(reinterpret_cast<HWND>(hwnd), window_.Window());
    // Everything else of the browser is not there.
    VARIANT_BOOL visible = VARIANT_FALSE;
    EXPECT_EQ(browser->get_Visible(&visible), E_NOTIMPL);
    EXPECT_EQ(browser->GoHome(), E_NOTIMPL);
}

// Each service switched off ends the lookup at its own step.
TEST(BandSite, ServicesSwitchedOffEndTheLookupWhereTheyShould) {
    host::FolderWindow folder;
    host::FolderWindowOptions options;
    options.loadHelperObjects = false;
    options.visible = false;
    ASSERT_TRUE(folder.Open(options));
    struct Case {
        host::SiteServices services;
        bool input, provider, topLevel, browser;
    };
    // Each row after the first switches off one service. Turning off the provider also puts the
    // top-level and browser lookups out of reach, and turning off the top-level browser puts the
    // browser out of reach. The input site does not depend on any of the others.
    const Case cases[] = {
        {{true, true, true, true}, true, true, true, true},
        {{false, true, true, true}, false, true, true, true},
        {{true, false, true, true}, true, false, false, false},
        {{true, true, false, true}, true, true, false, false},
        {{true, true, true, false}, true, true, true, false},
    };
    for (const Case& c : cases) {
        // The four expected flags are streamed as 1 and 0, so a failure names its row.
        SCOPED_TRACE(::testing::Message() << c.input << c.provider << c.topLevel << c.browser);
        ComPtr<host::BarSite> site;
        // The site is given the desktop window, so no bar has to be open for these lookups.
        site.Attach(host::BarSite::Create(::GetDesktopWindow(), folder.BrowserServices(), c.services));
        ComPtr<IInputObjectSite> input;
        EXPECT_EQ(SUCCEEDED(site->QueryInterface(IID_IInputObjectSite, input.PutVoid())), c.input);
        ComPtr<IServiceProvider> provider, topLevel;
        EXPECT_EQ(SUCCEEDED(site->QueryInterface(IID_IServiceProvider, provider.PutVoid())), c.provider);
        // A lookup that is expected to fail leaves its pointer empty, so the later steps are
        // skipped rather than called on null.
        if (!provider) continue;
        EXPECT_EQ(SUCCEEDED(provider->QueryService(SID_STopLevelBrowser, IID_IServiceProvider,
                                                   topLevel.PutVoid())), c.topLevel);
        if (!topLevel) continue;
        ComPtr<IWebBrowser2> browser;
        EXPECT_EQ(SUCCEEDED(topLevel->QueryService(SID_SWebBrowserApp, IID_IWebBrowser2, browser.PutVoid())),
                  c.browser);
    }
}

TEST_F(BandHosting, OwnerDrawMessagesReachTheBandWindowItself) {
    OpenBand();
    // Exactly three, because a variable-height owner-draw list box asks once to measure each of
    // its three rows. The count only grows if the host passes each WM_MEASUREITEM on from the
    // rebar to the list box itself.
    EXPECT_EQ(hosttest::MeasureItemsSeen(), 3);
    EXPECT_GE(hosttest::DrawItemsSeen(), 3);
    // What the list box drew is on screen: three rows of its colour, then the empty rest.
    HWND band = window_.Bar().BandWindow();
    WindowPixels pixels(band);
    ASSERT_TRUE(pixels.Valid());
    // kRowHeight is 20, so the top 60 pixel rows must all be kRowColour and none below them may
    // be. For example, a band 200 pixels wide gives 200 × 60 = 12000 pixels.
    EXPECT_EQ(pixels.Count(hosttest::kRowColour, RECT{0, 0, pixels.Width(), 3 * hosttest::kRowHeight}),
              pixels.Width() * 3 * hosttest::kRowHeight);
    EXPECT_EQ(pixels.Count(hosttest::kRowColour, RECT{0, 3 * hosttest::kRowHeight, pixels.Width(), pixels.Height()}),
              0);
}

TEST_F(BandHosting, ShowBrowserBarFalseClosesTheBandInOrder) {
    OpenBand();
    HWND frame = window_.Bar().Frame();
    ASSERT_EQ(ShowBrowserBar(window_.Browser(), hosttest::kTestBandClsid, false), S_OK);
    // Closing may finish after ShowBrowserBar returns, so messages are pumped until the bar
    // reports that it is closed.
    EXPECT_TRUE(PumpUntil([&] { return !window_.Bar().IsOpen(); }));
    EXPECT_EQ(CallLog(), kOpenThenCloseCalls);
    // The frame handle was taken while the bar was open, and it must no longer name a window.
    EXPECT_FALSE(::IsWindow(frame));
    RECT folder{}, client{};
    ::GetWindowRect(window_.FolderArea(), &folder);
    ::GetClientRect(window_.Window(), &client);
    // Without the bar, the folder area takes the whole client width.
    EXPECT_EQ(folder.right - folder.left, client.right);
}

TEST_F(BandHosting, ClickOnTheCloseButtonClosesTheBandInOrder) {
    OpenBand();
    HWND toolbar = window_.Bar().CloseButton();
    RECT button{};
    // TB_GETITEMRECT for button 0 gives the button's rectangle in the toolbar's client
    // coordinates, and CentreOnScreen turns its centre into the screen point that Click uses.
    ASSERT_TRUE(::SendMessageW(toolbar, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&button)));
    Click(CentreOnScreen(toolbar, button));
    EXPECT_TRUE(PumpUntil([&] { return !window_.Bar().IsOpen(); }));
    EXPECT_EQ(CallLog(), kOpenThenCloseCalls);
}

TEST_F(BandHosting, ClosingTheFolderWindowClosesTheBandInOrder) {
    OpenBand();
    ::SendMessageW(window_.Window(), WM_CLOSE, 0, 0);
    // WM_CLOSE is sent rather than posted, so the window and the band are already closed when
    // SendMessageW returns and no pumping is needed.
    EXPECT_FALSE(window_.IsOpen());
    EXPECT_EQ(CallLog(), kOpenThenCloseCalls);
}

TEST_F(BandHosting, UnknownClsidIsNotOpened) {
    const CLSID unknown = {0x0badf00d, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
    // A CLSID with no class registered gives REGDB_E_CLASSNOTREG and opens nothing.
    EXPECT_EQ(ShowBrowserBar(window_.Browser(), unknown, true), REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(window_.Bar().IsOpen());
    UniqueVariant notText;
    notText.Get()->vt = VT_I4;
    // An id that is not text is refused with E_INVALIDARG, even when no show flag is given.
    EXPECT_EQ(window_.Browser()->ShowBrowserBar(notText.Get(), nullptr, nullptr), E_INVALIDARG);
}
