// The Loader in folder windows of the host stand-in and in other browser windows.
#include <windows.h>
#include <exdisp.h>
#include <ocidl.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "FolderWindow.h"
#include "RegistryDump.h"
#include "ServerModule.h"
#include "StubBrowser.h"
#include "support/ComPtr.h"
#include "support/Handles.h"
#include "support/TestSupport.h"

using namespace servertest;
using testsupport::kBandClsid;
using testsupport::kLoaderClsid;

namespace {


// How DefaultLoad is left in the band's CLSID key before a window opens.
struct DefaultLoadCase {
    const wchar_t* label;
    // REG_SZ uses text, REG_DWORD uses number, and 0 leaves the value deleted.
    DWORD type;  // 0: no value
    std::wstring text;
    DWORD number;
    // Whether a folder window should get the bar.
    bool opens;
};

// The value is always deleted first, so a case never inherits the previous case's value or type,
// and the 0 case really leaves it missing.
void SetDefaultLoad(const DefaultLoadCase& value) {
    ::RegDeleteKeyValueW(HKEY_CLASSES_ROOT, kBandClsidKey, L"DefaultLoad");
    if (value.type == REG_SZ) {
        // The byte count includes the terminating null. For example, "TRUE" takes (4 + 1) * 2 = 10
        // bytes.
        DWORD bytes = static_cast<DWORD>((value.text.size() + 1) * sizeof(wchar_t));
        ASSERT_EQ(::RegSetKeyValueW(HKEY_CLASSES_ROOT, kBandClsidKey, L"DefaultLoad", REG_SZ, value.text.c_str(),
                                    bytes),
                  ERROR_SUCCESS);
    } else if (value.type == REG_DWORD) {
        ASSERT_EQ(::RegSetKeyValueW(HKEY_CLASSES_ROOT, kBandClsidKey, L"DefaultLoad", REG_DWORD, &value.number,
                                    sizeof(value.number)),
                  ERROR_SUCCESS);
    }
}

// Created through COM, which relies on the registration SetUp performs. It uses EXPECT because
// ASSERT cannot be used in a function that returns a value, so callers check the result
// themselves.
ComPtr<IObjectWithSite> CreateLoader() {
    ComPtr<IObjectWithSite> loader;
    EXPECT_EQ(::CoCreateInstance(kLoaderClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IObjectWithSite,
                                 loader.PutVoid()),
              S_OK);
    return loader;
}

// Without helper objects, the test attaches the loader itself and can see SetSite's result.
host::FolderWindowOptions WithoutHelperObjects() {
    host::FolderWindowOptions options;
    options.loadHelperObjects = false;
    return options;
}

// A top-level window of another browser's class.
class ForeignWindow {
public:
    explicit ForeignWindow(const wchar_t* className) {
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = ::DefWindowProcW;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = className;
        ::RegisterClassExW(&windowClass);
        // hwnd_ stays null if creation fails, and the tests assert on Get() before using it.
        hwnd_ = ::CreateWindowExW(0, className, L"", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                  windowClass.hInstance, nullptr);
    }
    ~ForeignWindow() {
        if (hwnd_) ::DestroyWindow(hwnd_);
    }
    ForeignWindow(const ForeignWindow&) = delete;
    ForeignWindow& operator=(const ForeignWindow&) = delete;
    HWND Get() const { return hwnd_; }

private:
    HWND hwnd_ = nullptr;
};

class Loader : public ::testing::Test {
protected:
    void SetUp() override {
        // Registration writes the band's key and the machine DefaultLoad value, both of which the
        // tests change.
        ASSERT_EQ(testsupport::CallNavitrelRegistration(true), S_OK);
        ASSERT_TRUE(appData_.Ready());
        // The machine's value decides here: no per-user choice left by another test.
        ::RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Navitrel", L"DefaultLoad");
    }
    // Puts DefaultLoad and the band's key back as registration writes them.
    void TearDown() override { EXPECT_EQ(testsupport::CallNavitrelRegistration(true), S_OK); }

    testsupport::ScopedAppDataFolder appData_;
};

}  // namespace

TEST_F(Loader, DefaultLoadDecidesWhetherAFolderWindowGetsTheBar) {
    // Only the exact text TRUE stored as REG_SZ opens the bar, in any letter case. A trailing
    // space, 1, yes, empty text, a missing value or any REG_DWORD value does not.
    const std::vector<DefaultLoadCase> cases = {
        {L"TRUE", REG_SZ, L"TRUE", 0, true},
        {L"true", REG_SZ, L"true", 0, true},
        {L"True", REG_SZ, L"True", 0, true},
        {L"FALSE", REG_SZ, L"FALSE", 0, false},
        {L"1", REG_SZ, L"1", 0, false},
        {L"yes", REG_SZ, L"yes", 0, false},
        {L"empty text", REG_SZ, L"", 0, false},
        {L"TRUE and more", REG_SZ, L"TRUE ", 0, false},
        {L"missing", 0, L"", 0, false},
        {L"DWORD 1", REG_DWORD, L"", 1, false},
        {L"DWORD holding \"TR\"", REG_DWORD, L"", 0x00520054, false},
    };
    testsupport::ModalBoxWatcher boxes;
    for (const DefaultLoadCase& value : cases) {
        SCOPED_TRACE(std::string(value.label, value.label + ::lstrlenW(value.label)));
        SetDefaultLoad(value);
        host::FolderWindow window;
        ASSERT_TRUE(window.Open(WithoutHelperObjects()));
        ComPtr<IObjectWithSite> loader = CreateLoader();
        ASSERT_TRUE(loader);

        // SetSite returns S_OK only when the bar opened, and E_FAIL otherwise.
        EXPECT_EQ(loader->SetSite(window.Browser()), value.opens ? S_OK : E_FAIL);
        EXPECT_EQ(window.Bar().IsOpen(), value.opens);
        if (window.Bar().IsOpen()) {
            EXPECT_TRUE(IsEqualCLSID(window.Bar().BandClsid(), kBandClsid));
        }
        // Detaching at the window's end does nothing.
        EXPECT_EQ(loader->SetSite(nullptr), E_FAIL);
        EXPECT_EQ(window.Bar().IsOpen(), value.opens);
        window.Close();
    }
    // No case, opening or not, may show a message box.
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(Loader, IsMadeAsBrowserHelperObjectOfEveryNewFolderWindow) {
    testsupport::ModalBoxWatcher boxes;
    for (bool load : {true, false}) {
        // The label and opens fields go unused here. Only type and text reach the registry.
        SetDefaultLoad({L"", REG_SZ, load ? L"TRUE" : L"FALSE", 0, load});
        host::FolderWindow window;
        ASSERT_TRUE(window.Open());
        // Default options give the window exactly one helper object, and it must not answer
        // IPersist.
        ASSERT_EQ(window.HelperObjects().size(), 1u);
        ComPtr<IPersist> notPersist;
        EXPECT_EQ(window.HelperObjects().front()->QueryInterface(IID_IPersist, notPersist.PutVoid()), E_NOINTERFACE);
        EXPECT_EQ(window.Bar().IsOpen(), load);
        window.Close();
    }
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(Loader, AsksTheBrowserForTheBandAndReportsARefusal) {
    host::FolderWindow window;
    ASSERT_TRUE(window.Open(WithoutHelperObjects()));
    testsupport::ModalBoxWatcher boxes;

    StubBrowser accepting(window.Window(), S_OK);
    ComPtr<IObjectWithSite> loader = CreateLoader();
    ASSERT_TRUE(loader);
    EXPECT_EQ(loader->SetSite(&accepting), S_OK);
    ASSERT_EQ(accepting.calls, 1);
    // The band is requested by its CLSID as BSTR text, with a VT_BOOL show flag set to true and no
    // size given.
    EXPECT_EQ(accepting.lastCall.clsidType, VT_BSTR);
    EXPECT_EQ(accepting.lastCall.clsidText, kBandClsidText);
    EXPECT_EQ(accepting.lastCall.showType, VT_BOOL);
    EXPECT_EQ(accepting.lastCall.show, VARIANT_TRUE);
    EXPECT_FALSE(accepting.lastCall.sizeGiven);
    // The loader releases whatever references it took on the site.
    EXPECT_EQ(accepting.References(), 1u);  // the site is not kept
    EXPECT_EQ(boxes.Count(), 0u);

    StubBrowser refusing(window.Window(), E_FAIL);
    // A refused request still returns S_OK from SetSite. The refusal is reported in a single
    // one-button error box instead.
    EXPECT_EQ(loader->SetSite(&refusing), S_OK);
    EXPECT_EQ(refusing.calls, 1);
    EXPECT_EQ(refusing.References(), 1u);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, L"no reason given for failure...");
    EXPECT_EQ(boxes.Last().caption, L"Error");
    EXPECT_EQ(boxes.Last().buttons.size(), 1u);
    EXPECT_FALSE(window.Bar().IsOpen());
}

TEST_F(Loader, LeavesOtherBrowserWindowsAndSitesAlone) {
    testsupport::ModalBoxWatcher boxes;
    ComPtr<IObjectWithSite> loader = CreateLoader();
    ASSERT_TRUE(loader);

    // Top-level windows of these two classes must not get the bar.
    ForeignWindow webBrowserFrame(L"IEFrame");
    ForeignWindow otherExplorerWindow(L"ExploreWClass");
    ASSERT_TRUE(webBrowserFrame.Get());
    ASSERT_TRUE(otherExplorerWindow.Get());
    // A browser with no window at all is refused as well.
    for (HWND window : {webBrowserFrame.Get(), otherExplorerWindow.Get(), static_cast<HWND>(nullptr)}) {
        StubBrowser browser(window, S_OK);
        EXPECT_EQ(loader->SetSite(&browser), E_FAIL);
        // The band is never requested from a window the loader refuses.
        EXPECT_EQ(browser.calls, 0);
        EXPECT_EQ(browser.References(), 1u);
    }

    EXPECT_EQ(loader->SetSite(nullptr), E_FAIL);
    ComPtr<IObjectWithSite> notABrowser = CreateLoader();
    // A site that is not a browser is refused.
    EXPECT_EQ(loader->SetSite(notABrowser.Get()), E_FAIL);

    // No site is ever kept.
    void* site = reinterpret_cast<void*>(1);
    // GetSite fails and clears its out pointer, because nothing was kept.
    EXPECT_EQ(loader->GetSite(IID_IUnknown, &site), E_FAIL);
    EXPECT_EQ(site, nullptr);
    EXPECT_EQ(loader->GetSite(IID_IUnknown, nullptr), E_POINTER);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(Loader, ReadingDefaultLoadWithoutTheBandKeyCreatesNothing) {
    // Removes the band's whole key, DefaultLoad included.
    ASSERT_EQ(::RegDeleteTreeW(HKEY_CLASSES_ROOT, kBandClsidKey), ERROR_SUCCESS);
    host::FolderWindow window;
    ASSERT_TRUE(window.Open(WithoutHelperObjects()));
    ComPtr<IObjectWithSite> loader = CreateLoader();
    ASSERT_TRUE(loader);

    EXPECT_EQ(loader->SetSite(window.Browser()), E_FAIL);
    EXPECT_FALSE(window.Bar().IsOpen());
    // The value is only read: no key is made where the band's is missing.
    UniqueHKey key;
    // The key is still missing, so the loader only opened it for reading.
    EXPECT_EQ(::RegOpenKeyExW(HKEY_CLASSES_ROOT, kBandClsidKey, 0, KEY_READ, key.Put()), ERROR_FILE_NOT_FOUND);
}

// The user's own choice (HKEY_CURRENT_USER\Software\Navitrel, DefaultLoad,
// which the options page writes) decides when it is there; the machine value
// registration writes decides otherwise. Reading makes no key.
TEST_F(Loader, TheUsersOwnDefaultLoadComesBeforeTheMachines) {
    struct Case {
        const wchar_t* user;     // null: no per-user value (and no per-user key)
        const wchar_t* machine;  // null: no machine value
        bool opens;
    };
    // When a user value exists, it alone decides: true and TRUE open, while yes and empty text
    // keep the bar closed even if the machine says TRUE. With no user value, the machine value
    // decides.
    const Case cases[] = {
        {nullptr, L"TRUE", true},   {nullptr, L"FALSE", false}, {nullptr, nullptr, false},
        {L"TRUE", L"FALSE", true},  {L"true", nullptr, true},   {L"FALSE", L"TRUE", false},
        {L"yes", L"TRUE", false},   {L"", L"TRUE", false},
    };
    constexpr wchar_t kUserKey[] = L"Software\\Navitrel";
    testsupport::ModalBoxWatcher boxes;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "user " << (c.user ? c.user : L"(none)") << ", machine "
                                        << (c.machine ? c.machine : L"(none)"));
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kUserKey);
        ::RegDeleteKeyW(HKEY_CURRENT_USER, kUserKey);
        if (c.user) {
            ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, kUserKey, L"DefaultLoad", REG_SZ, c.user,
                                        DWORD((::lstrlenW(c.user) + 1) * sizeof(wchar_t))),
                      ERROR_SUCCESS);
        }
        // A null machine entry deletes the value.
        SetDefaultLoad(c.machine ? DefaultLoadCase{L"", REG_SZ, c.machine, 0, false}
                                 : DefaultLoadCase{L"", 0, L"", 0, false});
        host::FolderWindow window;
        ASSERT_TRUE(window.Open(WithoutHelperObjects()));
        ComPtr<IObjectWithSite> loader = CreateLoader();
        ASSERT_TRUE(loader);
        EXPECT_EQ(loader->SetSite(window.Browser()), c.opens ? S_OK : E_FAIL);
        EXPECT_EQ(window.Bar().IsOpen(), c.opens);
        window.Close();
        // The per-user key exists afterwards only when the case wrote it.
        EXPECT_EQ(KeyExists(HKEY_CURRENT_USER, kUserKey), c.user != nullptr) << "reading made the per-user key";
        // The machine value must be exactly as the case left it.
        EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, kBandClsidKey, L"DefaultLoad"), c.machine ? c.machine : L"");
    }
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kUserKey);
    ::RegDeleteKeyW(HKEY_CURRENT_USER, kUserKey);
    // None of these cases may show a message box.
    EXPECT_EQ(boxes.Count(), 0u);
}
