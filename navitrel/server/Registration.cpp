#include "server/Registration.h"

#include <comcat.h>
#include <oleauto.h>

#include "Navitrel_h.h"
#include "support/Module.h"
#include "server/ServedClasses.h"
#include "support/ComPtr.h"
#include "support/Handles.h"

namespace {

// The type library is registered for the architecture of this build.
#if defined(_WIN64)
constexpr SYSKIND kTypeLibSysKind = SYS_WIN64;
#else
constexpr SYSKIND kTypeLibSysKind = SYS_WIN32;
#endif

HRESULT ModulePath(wchar_t (&path)[MAX_PATH]) noexcept {
    DWORD length = ::GetModuleFileNameW(ModuleInstance(), path, MAX_PATH);
    if (length == 0) return HRESULT_FROM_WIN32(::GetLastError());
    if (length >= MAX_PATH) return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
    return S_OK;
}

HRESULT UpdateCategories(const ServedClass& served, bool install) noexcept {
    if (served.implementedCategoryCount == 0) return S_OK;
    ComPtr<ICatRegister> categories;
    HRESULT hr = ::CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_ICatRegister, categories.PutVoid());
    if (FAILED(hr)) return hr;
    // The manager takes the array as non-const; it only reads it.
    ULONG count = static_cast<ULONG>(served.implementedCategoryCount);
    CATID* ids = const_cast<CATID*>(served.implementedCategories);
    if (install) return categories->RegisterClassImplCategories(*served.clsid, count, ids);
    return categories->UnRegisterClassImplCategories(*served.clsid, count, ids);
}

// Deletes HKCR\CLSID\{clsid}\<name> when nothing is left under it.
void DeleteKeyIfEmpty(HKEY classKey, const wchar_t* name) noexcept {
    UniqueHKey key;
    if (::RegOpenKeyExW(classKey, name, 0, KEY_READ, key.Put()) != ERROR_SUCCESS) return;
    DWORD subkeys = 0;
    DWORD values = 0;
    if (::RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                           nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
        return;
    }
    key.Reset();
    if (subkeys == 0 && values == 0) ::RegDeleteKeyW(classKey, name);
}

// The category manager leaves the category folders behind; drop them when empty.
void DeleteEmptyCategoryKeys(REFCLSID clsid) noexcept {
    wchar_t clsidText[40] = {};
    if (::StringFromGUID2(clsid, clsidText, 40) == 0) return;
    wchar_t path[64] = L"CLSID\\";
    ::lstrcatW(path, clsidText);
    UniqueHKey classKey;
    if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, path, 0, KEY_READ | KEY_WRITE, classKey.Put()) != ERROR_SUCCESS) {
        return;
    }
    DeleteKeyIfEmpty(classKey.Get(), L"Implemented Categories");
    DeleteKeyIfEmpty(classKey.Get(), L"Required Categories");
}

HRESULT RegisterTypeLibrary() noexcept {
    wchar_t path[MAX_PATH] = {};
    HRESULT hr = ModulePath(path);
    if (FAILED(hr)) return hr;
    ComPtr<ITypeLib> library;
    hr = ::LoadTypeLib(path, library.Put());
    if (FAILED(hr)) {
        // A type library file beside the module, named like it.
        wchar_t* dot = nullptr;
        for (wchar_t* p = path; *p; ++p) {
            if (*p == L'.') dot = p;
            if (*p == L'\\' || *p == L'/') dot = nullptr;
        }
        if (dot && (dot - path) + 5 < MAX_PATH) {
            ::lstrcpyW(dot, L".tlb");
            hr = ::LoadTypeLib(path, library.Put());
        }
        if (FAILED(hr)) return hr;
    }
    wchar_t folder[MAX_PATH] = {};
    ::lstrcpynW(folder, path, MAX_PATH);
    wchar_t* lastSeparator = nullptr;
    for (wchar_t* p = folder; *p; ++p) {
        if (*p == L'\\' || *p == L'/') lastSeparator = p;
    }
    if (lastSeparator) *lastSeparator = L'\0';
    return ::RegisterTypeLib(library.Get(), path, folder);
}

HRESULT UnregisterTypeLibrary() noexcept {
    return ::UnRegisterTypeLib(LIBID_ExplorerRailstripLib, 1, 0, LOCALE_NEUTRAL, kTypeLibSysKind);
}

// The interface keys the type library's registration writes. A registration
// of the library that failed half way leaves them where UnRegisterTypeLib,
// finding no library, does not look: they are removed on their own.
void DeleteInterfaceKeys() noexcept {
    for (const IID* iid : {&IID_IRailstrip, &IID_ILoader}) {
        wchar_t text[40] = {};
        if (::StringFromGUID2(*iid, text, 40) == 0) continue;
        wchar_t path[64] = L"Interface\\";
        ::lstrcatW(path, text);
        ::RegDeleteTreeW(HKEY_CLASSES_ROOT, path);
        ::RegDeleteKeyW(HKEY_CLASSES_ROOT, path);
    }
}

}  // namespace

namespace {

HRESULT RegisterEverything() noexcept {
    wchar_t modulePath[MAX_PATH] = {};
    HRESULT hr = ModulePath(modulePath);
    if (FAILED(hr)) return hr;
    for (const ServedClass& served : kServedClasses) {
        hr = ApplyRegistryScript(*served.script, modulePath);
        if (FAILED(hr)) return hr;
        hr = UpdateCategories(served, true);
        if (FAILED(hr)) return hr;
    }
    hr = RegisterTypeLibrary();
    if (FAILED(hr)) return hr;
    // Last: Explorer loads the Loader only once everything it needs is there.
    return ApplyRegistryScript(kHelperObjectScript, modulePath);
}

// Keeps the first failure of a sequence of steps.
void KeepFirstFailure(HRESULT& first, HRESULT hr) noexcept {
    if (SUCCEEDED(first) && FAILED(hr)) first = hr;
}

}  // namespace

// A registration that fails half way takes back what it wrote.
HRESULT RegisterServer() noexcept {
    const HRESULT hr = RegisterEverything();
    if (FAILED(hr)) UnregisterServer();
    return hr;
}

// Every step is tried, whatever an earlier one gave; the first failure is
// the result. The helper-object key goes first.
HRESULT UnregisterServer() noexcept {
    HRESULT first = RemoveRegistryScript(kHelperObjectScript);
    for (const ServedClass& served : kServedClasses) {
        if (served.implementedCategoryCount != 0) {
            KeepFirstFailure(first, UpdateCategories(served, false));
            DeleteEmptyCategoryKeys(*served.clsid);
        }
        KeepFirstFailure(first, RemoveRegistryScript(*served.script));
    }
    KeepFirstFailure(first, UnregisterTypeLibrary());
    DeleteInterfaceKeys();
    return first;
}
