/*
 * Serves a test desk band and a test browser helper object from this process, and each of them
 * records every host call in one shared call log. ScopedTestClasses registers two class factories,
 * whose CreateInstance builds a new object and hands out the requested interface.
 * ScopedHelperListing lists the helper's CLSID under the Browser Helper Objects key. When the host
 * sites the band, the band creates an owner-draw list box under the site's window and subclasses
 * it with ListProc, which counts the WM_MEASUREITEM and WM_DRAWITEM messages that reach the list
 * box and paints its rows in kRowColour. ResetCallLog empties the log and all recorded state.
 */
#include "TestBand.h"

#include <commctrl.h>
#include <exdisp.h>
#include <new>
#include "support/ComPtr.h"
#include "support/Handles.h"

namespace hosttest {

const CLSID kTestBandClsid = {0xa404f1e7, 0x65f5, 0x46ba, {0x92, 0x4b, 0x47, 0xd0, 0x89, 0xf6, 0x40, 0x34}};
const CLSID kTestHelperClsid = {0x30bb0e9f, 0x8f18, 0x4782, {0x9b, 0x93, 0x50, 0x7c, 0x22, 0xce, 0x15, 0xf7}};

namespace {

// Registry path under HKEY_LOCAL_MACHINE, with one subkey per CLSID listing a helper object.
constexpr wchar_t kHelperObjectsKey[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Browser Helper Objects";

// Counts of the owner-draw messages that ListProc handled, read through MeasureItemsSeen and
// DrawItemsSeen.
int g_measureItems = 0;
int g_drawItems = 0;
IUnknown* g_lastSite = nullptr;  // not counted; compared only
// Set by TestHelper::SetSite from the browser that it is sited with.
HWND g_helperBrowserWindow = nullptr;
std::wstring g_helperBrowserClass;

void Log(const std::wstring& call) { CallLog().push_back(call); }

// Subclass procedure, id 1, for the band's list box. It handles owner-draw messages only when they
// arrive at the list box itself and passes everything else on.
LRESULT CALLBACK ListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    if (msg == WM_MEASUREITEM) {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // Matches on the control id, because MEASUREITEMSTRUCT carries no window handle, and gives
        // every row kRowHeight.
        if (measure->CtlID == kListId) {
            ++g_measureItems;
            measure->itemHeight = kRowHeight;
            return TRUE;
        }
    } else if (msg == WM_DRAWITEM) {
        auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        // Only draws aimed at this list box are counted.
        if (draw->hwndItem == hwnd) {
            ++g_drawItems;
            // Fills the whole item rectangle, so each row shows as solid kRowColour, which is the
            // exact pixel count the test checks.
            UniqueHBrush brush(::CreateSolidBrush(kRowColour));
            ::FillRect(draw->hDC, &draw->rcItem, brush.Get());
            return TRUE;
        }
    } else if (msg == WM_NCDESTROY) {
        ::RemoveWindowSubclass(hwnd, &ListProc, 1);
    }
    return ::DefSubclassProc(hwnd, msg, wParam, lParam);
}

// Reference-counted band that logs "Released" and deletes itself when its count reaches zero. Its
// destructor is private, so only Release can destroy it.
class TestBand final : public IDeskBand, public IObjectWithSite {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        // IDeskBand derives from IDockingWindow and IOleWindow, so one cast serves all four
        // interfaces. IUnknown always comes from the same base, so identity comparisons agree.
        if (riid == IID_IUnknown || riid == IID_IDeskBand || riid == IID_IDockingWindow || riid == IID_IOleWindow)
            *ppv = static_cast<IDeskBand*>(this);
        else if (riid == IID_IObjectWithSite)
            *ppv = static_cast<IObjectWithSite*>(this);
        else
            return E_NOINTERFACE;
        // Each interface that is handed out carries one reference for the caller.
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override {
        ULONG refs = --refs_;
        if (refs == 0) {
            Log(L"Released");
            delete this;
        }
        return refs;
    }

    // Logs before anything else, so even a call that fails is in the log. Any old site is dropped
    // before the new one is kept.
    STDMETHODIMP SetSite(IUnknown* site) override {
        Log(site ? L"SetSite(site)" : L"SetSite(null)");
        site_.Reset();
        if (!site) return S_OK;
        // Kept as a raw pointer for the tests to compare against, while site_ holds the counted
        // reference.
        g_lastSite = site;
        site_ = ComPtr<IUnknown>(site);
        ComPtr<IOleWindow> window;
        HWND parent = nullptr;
        // Without a site window there is nothing to parent the list box to, so siting fails.
        if (FAILED(site->QueryInterface(IID_IOleWindow, window.PutVoid())) || FAILED(window->GetWindow(&parent)))
            return E_FAIL;
        // There is no WS_VISIBLE, so the list box stays hidden until ShowDW(TRUE). The 50×50 size
        // is only the starting size, and the host resizes the list box. kListId is the id ListProc
        // matches in WM_MEASUREITEM.
        list_ = ::CreateWindowExW(0, L"LISTBOX", L"",
                                  WS_CHILD | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT,
                                  0, 0, 50, 50, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)),
                                  nullptr, nullptr);
        if (!list_) return E_FAIL;
        ::SetWindowSubclass(list_, &ListProc, 1, 0);
        // Rows are added only after the subclass is in place, so the three WM_MEASUREITEM messages
        // these additions cause can be counted if the host passes them on.
        for (const wchar_t* row : {L"one", L"two", L"three"})
            ::SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
        return S_OK;
    }
    STDMETHODIMP GetSite(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        // Queries the kept site, or fails with E_FAIL when the band is not sited.
        return site_ ? site_->QueryInterface(riid, ppv) : E_FAIL;
    }

    // Returns the list box, which is null before SetSite and after CloseDW.
    STDMETHODIMP GetWindow(HWND* out) override {
        if (!out) return E_INVALIDARG;
        *out = list_;
        return S_OK;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return S_OK; }
    STDMETHODIMP ShowDW(BOOL show) override {
        Log(show ? L"ShowDW(1)" : L"ShowDW(0)");
        ::ShowWindow(list_, show ? SW_SHOW : SW_HIDE);
        return S_OK;
    }
    // Destroys the list box and clears the handle, so a second CloseDW does nothing beyond
    // logging.
    STDMETHODIMP CloseDW(DWORD) override {
        Log(L"CloseDW");
        if (list_) ::DestroyWindow(list_);
        list_ = nullptr;
        return S_OK;
    }
    STDMETHODIMP ResizeBorderDW(LPCRECT, IUnknown*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP GetBandInfo(DWORD, DWORD, DESKBANDINFO* info) override {
        Log(L"GetBandInfo");
        // A null info is logged and accepted without anything being filled in.
        if (!info) return S_OK;
        if (info->dwMask & DBIM_MINSIZE) info->ptMinSize = POINTL{150, 20};
        // A ptActual.x of 180 is the width the bar frame is expected to take, before its splitter
        // is added.
        if (info->dwMask & DBIM_ACTUAL) info->ptActual = POINTL{180, 20};
        // 256 is the length of DESKBANDINFO::wszTitle.
        if (info->dwMask & DBIM_TITLE) lstrcpynW(info->wszTitle, kBandTitle, 256);
        // Clearing DBIM_BKCOLOR tells the host that the band gives no background colour.
        info->dwMask &= ~DBIM_BKCOLOR;
        return S_OK;
    }

private:
    ~TestBand() = default;
    ULONG refs_ = 0;
    HWND list_ = nullptr;
    ComPtr<IUnknown> site_;
};

// Helper object that only records its site. It logs with the "Helper." prefix so tests can pick
// its calls out of the shared log.
class TestHelper final : public IObjectWithSite {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (riid != IID_IUnknown && riid != IID_IObjectWithSite) return E_NOINTERFACE;
        *ppv = static_cast<IObjectWithSite*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override {
        ULONG refs = --refs_;
        if (refs == 0) {
            Log(L"Helper.Released");
            delete this;
        }
        return refs;
    }
    STDMETHODIMP SetSite(IUnknown* site) override {
        site_.Reset();
        if (!site) {
            Log(L"Helper.SetSite(null)");
            return S_OK;
        }
        Log(L"Helper.SetSite(browser)");
        site_ = ComPtr<IUnknown>(site);
        ComPtr<IWebBrowser2> browser;
        SHANDLE_PTR handle = 0;
        // Reads the browser's window handle and class name when the site is an IWebBrowser2.
        // SetSite succeeds either way.
        if (SUCCEEDED(site->QueryInterface(IID_IWebBrowser2, browser.PutVoid())) &&
            SUCCEEDED(browser->get_HWND(&handle))) {
            g_helperBrowserWindow = reinterpret_cast<HWND>(handle);
            wchar_t name[260] = L"";
            ::GetClassNameW(g_helperBrowserWindow, name, 260);
            g_helperBrowserClass = name;
        }
        return S_OK;
    }
    STDMETHODIMP GetSite(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        return site_ ? site_->QueryInterface(riid, ppv) : E_FAIL;
    }

private:
    ~TestHelper() = default;
    ULONG refs_ = 0;
    ComPtr<IUnknown> site_;
};

// Class factory that lives as a static object, so AddRef and Release count nothing and
// QueryInterface adds no reference.
template <class Object>
class Factory final : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (riid != IID_IUnknown && riid != IID_IClassFactory) return E_NOINTERFACE;
        *ppv = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        auto* object = new (std::nothrow) Object();
        if (!object) return E_OUTOFMEMORY;
        // The temporary reference keeps the object alive through QueryInterface. The Release after
        // it either leaves exactly the caller's reference or, if QueryInterface failed, deletes
        // the object, which for a band logs "Released".
        object->AddRef();
        HRESULT hr = object->QueryInterface(riid, ppv);
        object->Release();
        return hr;
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

// Static factories, handed to CoRegisterClassObject by address.
Factory<TestBand> g_bandFactory;
Factory<TestHelper> g_helperFactory;

}  // namespace

// Function-local static, created on first use and shared by both test classes and by the tests.
std::vector<std::wstring>& CallLog() {
    static std::vector<std::wstring> log;
    return log;
}
// Clears everything a test inspects, including the site pointer, so no value from an earlier
// window can be read.
void ResetCallLog() {
    CallLog().clear();
    g_measureItems = 0;
    g_drawItems = 0;
    g_lastSite = nullptr;
    g_helperBrowserWindow = nullptr;
    g_helperBrowserClass.clear();
}
int MeasureItemsSeen() { return g_measureItems; }
int DrawItemsSeen() { return g_drawItems; }
IUnknown* LastBandSite() { return g_lastSite; }
HWND LastHelperBrowserWindow() { return g_helperBrowserWindow; }
std::wstring LastHelperBrowserClass() { return g_helperBrowserClass; }

// With REGCLS_MULTIPLEUSE, every CoCreateInstance in this process uses the same factory. A failed
// registration leaves its cookie at 0, so Ok() returns false.
ScopedTestClasses::ScopedTestClasses() {
    ::CoRegisterClassObject(kTestBandClsid, &g_bandFactory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &bandCookie_);
    ::CoRegisterClassObject(kTestHelperClsid, &g_helperFactory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                            &helperCookie_);
}

// Only the registrations that succeeded are revoked.
ScopedTestClasses::~ScopedTestClasses() {
    if (bandCookie_) ::CoRevokeClassObject(bandCookie_);
    if (helperCookie_) ::CoRevokeClassObject(helperCookie_);
}

// StringFromGUID2 writes the braced CLSID text, 39 characters including the terminator, into a
// 64-character buffer. Creating the key needs write access to HKEY_LOCAL_MACHINE, and ok_ records
// whether it worked.
ScopedHelperListing::ScopedHelperListing() {
    wchar_t clsid[64] = L"";
    ::StringFromGUID2(kTestHelperClsid, clsid, 64);
    std::wstring path = std::wstring(kHelperObjectsKey) + L"\\" + clsid;
    UniqueHKey key;
    ok_ = ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, key.Put(),
                            nullptr) == ERROR_SUCCESS;
}

// Deletes the key and everything under it, whether or not the constructor created it.
ScopedHelperListing::~ScopedHelperListing() {
    wchar_t clsid[64] = L"";
    ::StringFromGUID2(kTestHelperClsid, clsid, 64);
    std::wstring path = std::wstring(kHelperObjectsKey) + L"\\" + clsid;
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, path.c_str());
}

}  // namespace hosttest
