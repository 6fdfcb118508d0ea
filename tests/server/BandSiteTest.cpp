// The band's site, window and docking calls, through COM on navitrel.dll.
#include <windows.h>
#include <shobjidl.h>
#include <gtest/gtest.h>

#include "BandTesting.h"
#include "FolderWindow.h"
#include "support/TestSupport.h"

using bandtest::ReadRows;
using testsupport::kBandClsid;

namespace {

// A band made through the registry, as Explorer makes it.
ComPtr<IObjectWithSite> MakeBand() {
    // The result is checked with EXPECT because ASSERT cannot return from a function that returns
    // a value; on failure the band comes back empty and the caller's check catches it.
    ComPtr<IObjectWithSite> band;
    EXPECT_EQ(band.CoCreate(kBandClsid), S_OK);
    return band;
}

// A site as poor or rich as a test wants: IOleWindow giving a chosen window,
// and IInputObjectSite or not.
class TestSite final : public IOleWindow, public IInputObjectSite {
public:
    // The three flags decide which interfaces QueryInterface hands out and which window GetWindow
    // reports.
    TestSite(bool oleWindow, HWND window, bool inputSite)
        : oleWindow_(oleWindow), window_(window), inputSite_(inputSite) {}

    // IUnknown is always answered, through the IOleWindow base, so Unknown() and a query for
    // IUnknown give the same identity; IOleWindow and IInputObjectSite are handed out only when
    // their flags allow.
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        *ppv = nullptr;
        if (IsEqualIID(riid, IID_IUnknown) || (oleWindow_ && IsEqualIID(riid, IID_IOleWindow)))
            *ppv = static_cast<IOleWindow*>(this);
        else if (inputSite_ && IsEqualIID(riid, IID_IInputObjectSite))
            *ppv = static_cast<IInputObjectSite*>(this);
        if (!*ppv) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    // Never deletes: refs_ starts at 1 for the test's own hold, so a count back at 1 after the
    // band is gone means the band balanced its AddRef and Release calls.
    STDMETHODIMP_(ULONG) Release() override { return --refs_; }  // lives on the test's stack
    // Reports window_ even when it is null, which is how the "no window" case gives a site with
    // IOleWindow but nothing to parent the bar to.
    STDMETHODIMP GetWindow(HWND* out) override {
        *out = window_;
        return S_OK;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return S_OK; }
    STDMETHODIMP OnFocusChangeIS(IUnknown*, BOOL) override { return S_OK; }

    IUnknown* Unknown() { return static_cast<IOleWindow*>(this); }
    ULONG References() const { return refs_; }

private:
    ULONG refs_ = 1;
    bool oleWindow_;
    HWND window_;
    bool inputSite_;
};

// Each test needs the registered band, a scoped app data folder, and a plain top-level STATIC
// window that serves as the bar's parent.
class BandSite : public ::testing::Test {
protected:
    void SetUp() override {
        bandtest::RequireRegistration();
        ASSERT_TRUE(appData_.Ready());
        parent_ = ::CreateWindowExW(0, L"STATIC", L"parent", WS_OVERLAPPEDWINDOW, 0, 0, 300, 500,
                                    nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(parent_, nullptr);
    }
    void TearDown() override { ::DestroyWindow(parent_); }

    testsupport::ScopedAppDataFolder appData_;
    HWND parent_ = nullptr;
};

}  // namespace

TEST_F(BandSite, NullSiteOnAFreshObjectChangesNothing) {
    ComPtr<IObjectWithSite> band = MakeBand();
    ASSERT_TRUE(band);
    EXPECT_EQ(band->SetSite(nullptr), S_OK);

    ComPtr<IOleWindow> window;
    ASSERT_EQ(band.As(window), S_OK);
    // Preset to a non-null value so the test can see GetWindow write null when no bar exists.
    HWND bar = reinterpret_cast<HWND>(1);
    EXPECT_EQ(window->GetWindow(&bar), S_OK);
    EXPECT_EQ(bar, nullptr);
    // Preset likewise; with no site, GetSite must return E_FAIL and still clear the out pointer.
    void* site = reinterpret_cast<void*>(1);
    EXPECT_EQ(band->GetSite(IID_IUnknown, &site), E_FAIL);
    EXPECT_EQ(site, nullptr);
}

TEST_F(BandSite, GetWindowWantsAPointer) {
    ComPtr<IObjectWithSite> band = MakeBand();
    ComPtr<IOleWindow> window;
    ASSERT_EQ(band.As(window), S_OK);
    // A null out pointer is refused with E_INVALIDARG.
    EXPECT_EQ(window->GetWindow(nullptr), E_INVALIDARG);
}

TEST_F(BandSite, SitesThatCannotHoldTheBar) {
    struct Case {
        const char* name;
        bool oleWindow;
        bool realWindow;
        bool inputSite;
        HRESULT result;
        bool barMade;
    };
    // Only a site offering all three (IOleWindow, a real window, IInputObjectSite) gets a bar;
    // each missing piece makes SetSite return E_FAIL with no window left behind.
    const Case cases[] = {
        {"no IOleWindow", false, true, true, E_FAIL, false},
        {"no window", true, false, true, E_FAIL, false},
        // The window made before the site turned out too poor goes again.
        {"no IInputObjectSite", true, true, false, E_FAIL, false},
        {"complete", true, true, true, S_OK, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The site is declared outside the band's scope so that its reference count can be read
        // after every band pointer has been released.
        TestSite site(c.oleWindow, c.realWindow ? parent_ : nullptr, c.inputSite);
        {
            ComPtr<IObjectWithSite> band = MakeBand();
            ComPtr<IOleWindow> window;
            ComPtr<IDockingWindow> docking;
            ASSERT_EQ(band.As(window), S_OK);
            ASSERT_EQ(band.As(docking), S_OK);

            EXPECT_EQ(band->SetSite(site.Unknown()), c.result);
            HWND bar = nullptr;
            EXPECT_EQ(window->GetWindow(&bar), S_OK);
            // GetWindow succeeds either way; the bar window exists only in the complete case.
            EXPECT_EQ(bar != nullptr && ::IsWindow(bar), c.barMade);
            if (c.barMade) {
                EXPECT_EQ(::GetParent(bar), parent_);
                // The first-start rows come in the bar's own turns.
                EXPECT_TRUE(bandtest::WaitUntilRowsShown(bar, 7));
                EXPECT_EQ(ReadRows(bar).size(), 7u);
            }
            ComPtr<IInputObjectSite> held;
            // GetSite for IInputObjectSite succeeds only when SetSite accepted the site; a refused
            // site is not kept.
            EXPECT_EQ(band->GetSite(IID_IInputObjectSite, held.PutVoid()),
                      c.result == S_OK ? S_OK : E_FAIL);
            held.Reset();

            // A bar made stays until CloseDW; a host whose SetSite failed calls no CloseDW.
            if (c.result == S_OK) {
                // CloseDW is called only after a successful SetSite, the way a host behaves.
                EXPECT_EQ(docking->CloseDW(0), S_OK);
            }
            // By here the bar is gone, destroyed either by CloseDW or by the failed SetSite.
            EXPECT_FALSE(bar && ::IsWindow(bar));
            // Clearing the site releases the band's hold on it, which the reference check below
            // depends on.
            EXPECT_EQ(band->SetSite(nullptr), S_OK);
        }
        EXPECT_EQ(site.References(), 1u) << "the band let the site go";
        // Waits for the icon worker to finish before asking DllCanUnloadNow, because that worker
        // ends on its own schedule.
        bandtest::WaitUntilNavitrelCanUnload();  // the bar's icon worker ends on its own
        // Nothing (a drop target registration, a window) keeps the band alive.
        using CanUnloadNow = HRESULT(WINAPI*)();
        auto canUnload = reinterpret_cast<CanUnloadNow>(reinterpret_cast<void*>(
            ::GetProcAddress(::GetModuleHandleW(L"navitrel.dll"), "DllCanUnloadNow")));
        ASSERT_NE(canUnload, nullptr);
        EXPECT_EQ(canUnload(), S_OK) << "a band object is still alive";
    }
}

// With an empty app data folder, the band shows six default folder rows with a separator at index
// 5.
TEST_F(BandSite, FirstStartGivesTheDefaultRows) {
    host::FolderWindowOptions options;
    options.loadHelperObjects = false;
    host::FolderWindow folder;
    ASSERT_TRUE(folder.Open(options));
    ASSERT_EQ(folder.ShowBrowserBar(kBandClsid, true), S_OK);
    HWND bar = folder.Bar().BandWindow();
    ASSERT_TRUE(::IsWindow(bar));
    // Hosted by the folder window, the bar is parented to the host's rebar.
    EXPECT_EQ(::GetParent(bar), folder.Bar().Rebar());
    ASSERT_TRUE(bandtest::WaitUntilRowsShown(bar, 7));

    const std::vector<std::wstring> names = bandtest::DefaultFolderNames();
    const std::vector<std::wstring> texts = {names[0], names[1], names[2], names[3],
                                             names[4], L"SEPARATOR", names[5]};
    const std::vector<bandtest::Row> rows = ReadRows(bar);
    ASSERT_EQ(rows.size(), texts.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].text, texts[i]);
        const bool separator = texts[i] == L"SEPARATOR";
        EXPECT_EQ(rows[i].data != 0, !separator) << "a shortcut row holds its item";
        // Row heights are fixed: 53 for a shortcut row and 10 for the separator.
        EXPECT_EQ(rows[i].height, separator ? 10 : 53);
    }
    folder.CloseBar();
    EXPECT_FALSE(::IsWindow(bar));
}

TEST_F(BandSite, CloseDwTwice) {
    host::FolderWindowOptions options;
    options.loadHelperObjects = false;
    host::FolderWindow folder;
    ASSERT_TRUE(folder.Open(options));
    ASSERT_EQ(folder.ShowBrowserBar(kBandClsid, true), S_OK);
    HWND bar = folder.Bar().BandWindow();
    ASSERT_TRUE(::IsWindow(bar));
    ComPtr<IDockingWindow> docking;
    ComPtr<IUnknown> band(folder.Bar().Band());
    ASSERT_EQ(band.As(docking), S_OK);

    EXPECT_EQ(docking->CloseDW(0), S_OK);
    EXPECT_FALSE(::IsWindow(bar));
    // Preset so the test can see GetWindow clear it once CloseDW has destroyed the bar.
    HWND after = reinterpret_cast<HWND>(1);
    EXPECT_EQ(docking->GetWindow(&after), S_OK);
    EXPECT_EQ(after, nullptr);
    // The second call finds no window and does nothing.
    EXPECT_EQ(docking->CloseDW(0), S_OK);
    folder.CloseBar();
}

TEST_F(BandSite, ShowDwShowsAndHidesTheBar) {
    host::FolderWindowOptions options;
    options.loadHelperObjects = false;
    host::FolderWindow folder;
    ASSERT_TRUE(folder.Open(options));
    ASSERT_EQ(folder.ShowBrowserBar(kBandClsid, true), S_OK);
    HWND bar = folder.Bar().BandWindow();
    ComPtr<IDockingWindow> docking;
    ComPtr<IUnknown> band(folder.Bar().Band());
    ASSERT_EQ(band.As(docking), S_OK);
    ASSERT_TRUE(::IsWindowVisible(bar));

    EXPECT_EQ(docking->ShowDW(FALSE), S_OK);
    // Reads the WS_VISIBLE style bit directly, because IsWindowVisible also depends on the parent
    // windows.
    EXPECT_FALSE(::GetWindowLongW(bar, GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(docking->ShowDW(TRUE), S_OK);
    EXPECT_TRUE(::GetWindowLongW(bar, GWL_STYLE) & WS_VISIBLE);
    folder.CloseBar();
}

TEST_F(BandSite, HidingTheBarHidesTheTitleAreaAgainAtTheNextPaint) {
    // With the title area shown the bar sits below it; hidden, it covers the rebar.
    struct Case {
        BOOL titleBarMode;
        bool coversRebarAfterShow;
    };
    // Runs once with the title area shown (mode 1) and once with it hidden (mode 0).
    for (const Case c : {Case{1, true}, Case{0, false}}) {
        SCOPED_TRACE(c.titleBarMode);
        host::FolderWindowOptions options;
        options.loadHelperObjects = false;
        host::FolderWindow folder;
        ASSERT_TRUE(folder.Open(options));
        bandtest::LocalBand band;
        ASSERT_TRUE(band.Made());
        ASSERT_EQ(folder.HostBand(band.Unknown(), kBandClsid), S_OK);
        // Waits until the band has loaded before touching its settings, so a later load cannot
        // overwrite the mode.
        ASSERT_TRUE(bandtest::WaitUntilLoaded(band.Object()));
        HWND bar = band->BarHwnd();
        // The mode is set directly on the band's settings; the redraw makes the next paint apply
        // it.
        band->Settings().TitleBarMode = c.titleBarMode;
        ::RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);

        ASSERT_EQ(band->ShowDW(FALSE), S_OK);
        RECT r{};
        ::GetWindowRect(bar, &r);
        ::MapWindowPoints(nullptr, folder.Bar().Rebar(), reinterpret_cast<POINT*>(&r), 2);
        // Once the bar is hidden, its top sits exactly one title height down the rebar, whatever
        // the mode.
        EXPECT_EQ(r.top, folder.Bar().TitleHeight()) << "hidden: the title area is back";

        ASSERT_EQ(band->ShowDW(TRUE), S_OK);
        ::RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        ::GetWindowRect(bar, &r);
        ::MapWindowPoints(nullptr, folder.Bar().Rebar(), reinterpret_cast<POINT*>(&r), 2);
        // After showing again, mode 1 puts the bar's top at 0 in the rebar and mode 0 does not.
        EXPECT_EQ(r.top == 0, c.coversRebarAfterShow);
        folder.Close();
    }
}

namespace {

// Shared between the test thread and one worker; the worker fills in the results and the test
// reads them only after the thread has ended.
struct Opening {
    HANDLE start = nullptr;
    bool barMade = false;
    bool closed = false;
};

// Makes a band through COM on this thread and sites it once the start event is set.
DWORD WINAPI OpenBarOnThread(void* context) {
    auto* opening = static_cast<Opening*>(context);
    // Each thread needs its own single-threaded apartment; if that fails, the thread returns 1 and
    // both results stay false.
    if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
    {
        // The inner block makes every ComPtr release before CoUninitialize runs.
        HWND parent = ::CreateWindowExW(0, L"STATIC", L"parent", WS_OVERLAPPEDWINDOW, 0, 0, 300, 500, nullptr,
                                        nullptr, nullptr, nullptr);
        TestSite site(true, parent, true);
        ComPtr<IObjectWithSite> band;
        ComPtr<IOleWindow> window;
        ComPtr<IDockingWindow> docking;
        if (parent && SUCCEEDED(band.CoCreate(kBandClsid)) && SUCCEEDED(band.As(window)) &&
            SUCCEEDED(band.As(docking))) {
            ::WaitForSingleObject(opening->start, 10000);
            HWND bar = nullptr;
            opening->barMade = band->SetSite(site.Unknown()) == S_OK && SUCCEEDED(window->GetWindow(&bar)) &&
                               ::IsWindow(bar);
            // Counts as closed only if both CloseDW and clearing the site succeed.
            opening->closed = docking->CloseDW(0) == S_OK && band->SetSite(nullptr) == S_OK;
        }
        if (parent) ::DestroyWindow(parent);
    }
    ::CoUninitialize();
    return 0;
}

}  // namespace

// Explorer opens each folder window on its own thread: two bars opened at
// once from two threads both get their window.
TEST_F(BandSite, TwoThreadsOpenTheirBarsAtOnce) {
    // A manual-reset event, so one SetEvent releases both waiting threads.
    UniqueKernelHandle start(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(start);
    Opening first;
    Opening second;
    first.start = second.start = start.Get();
    UniqueKernelHandle one(::CreateThread(nullptr, 0, OpenBarOnThread, &first, 0, nullptr));
    UniqueKernelHandle two(::CreateThread(nullptr, 0, OpenBarOnThread, &second, 0, nullptr));
    ASSERT_TRUE(one && two);
    ::Sleep(200);  // both threads wait at the start line
    ::SetEvent(start.Get());
    HANDLE threads[] = {one.Get(), two.Get()};
    // With bWaitAll set, WAIT_OBJECT_0 means both threads ended within 60 s.
    ASSERT_EQ(::WaitForMultipleObjects(2, threads, TRUE, 60000), WAIT_OBJECT_0);
    EXPECT_TRUE(first.barMade);
    EXPECT_TRUE(second.barMade);
    EXPECT_TRUE(first.closed && second.closed);
}
