/*
 * A helper object with no state. On SetSite it checks that the site is an Explorer folder window
 * and that DefaultLoad is on, then asks that browser to show the band. It keeps no site, so
 * GetSite always fails.
 */
#include "server/LoaderObject.h"

#include <exdisp.h>

#include "support/BrowserBarArguments.h"
#include "support/ClassIds.h"
#include "server/DefaultLoad.h"
#include "support/Handles.h"

namespace {

// The folder windows of Explorer; other browser windows never get the bar.
constexpr wchar_t kFolderWindowClass[] = L"CabinetWClass";

bool IsFolderWindow(IWebBrowser2* browser) noexcept {
    SHANDLE_PTR handle = 0;
    browser->get_HWND(&handle);
    wchar_t className[MAX_PATH] = {};
    ::GetClassNameW(reinterpret_cast<HWND>(handle), className, MAX_PATH);
    return ::lstrcmpiW(className, kFolderWindowClass) == 0;
}

// Asks the browser to show the band; a refusal is shown to the user.
void ShowBar(IWebBrowser2* browser) noexcept {
    if (FAILED(CallShowBrowserBar(browser, kBandClsidText, true))) {
        ::MessageBoxW(nullptr, L"no reason given for failure...", nullptr, MB_OK);
    }
}

}  // namespace

// ILoader comes first, so IUnknown is answered through it.
const InterfaceEntry kLoaderObjectInterfaces[] = {
    INTERFACE_ENTRY(LoaderObject, ILoader),
    INTERFACE_ENTRY(LoaderObject, IDispatch),
    INTERFACE_ENTRY(LoaderObject, IObjectWithSite),
};
const InterfaceTable LoaderObject::kInterfaces{kLoaderObjectInterfaces};

LoaderObject::LoaderObject() noexcept = default;

LoaderObject::~LoaderObject() = default;

STDMETHODIMP LoaderObject::SetSite(IUnknown* site) noexcept {
    // A null site gives E_FAIL.
    if (!site) return E_FAIL;
    ComPtr<IWebBrowser2> browser;
    if (FAILED(site->QueryInterface(IID_IWebBrowser2, browser.PutVoid())) || !browser) return E_FAIL;
    // The switch is read afresh for each window, so a change made in the options sheet reaches the
    // next folder window.
    if (!IsFolderWindow(browser.Get()) || !ReadDefaultLoad()) return E_FAIL;
    ShowBar(browser.Get());
    // S_OK even when the browser refused; that failure goes to the user, not the caller.
    return S_OK;
}

STDMETHODIMP LoaderObject::GetSite(REFIID, void** out) noexcept {
    if (!out) return E_POINTER;
    *out = nullptr;
    return E_FAIL;
}
