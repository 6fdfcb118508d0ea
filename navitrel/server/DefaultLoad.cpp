#include "server/DefaultLoad.h"

#include <cwchar>

#include "server/ClassIds.h"
#include "support/Handles.h"

namespace {

constexpr wchar_t kValueName[] = L"DefaultLoad";

// "CLSID\{band CLSID}"
void BuildBandKeyPath(wchar_t (&path)[MAX_PATH]) noexcept {
    std::swprintf(path, MAX_PATH, L"CLSID\\%ls", kBandClsidText);
}

}  // namespace

BOOL ReadDefaultLoad() noexcept {
    wchar_t path[MAX_PATH] = {};
    BuildBandKeyPath(path);
    UniqueHKey key;
    if (::RegCreateKeyExW(HKEY_CLASSES_ROOT, path, 0, nullptr, REG_OPTION_VOLATILE, KEY_READ, nullptr,
                          key.Put(), nullptr) != ERROR_SUCCESS) {
        return FALSE;
    }
    // At most 259 characters are read, so the text always ends in a zero.
    wchar_t text[MAX_PATH] = {};
    DWORD bytes = (MAX_PATH - 1) * sizeof(wchar_t);
    ::RegQueryValueExW(key.Get(), kValueName, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &bytes);
    key.Reset();
    return ::lstrcmpiW(text, L"TRUE") == 0 ? TRUE : FALSE;
}

void WriteDefaultLoad(BOOL load) noexcept {
    wchar_t path[MAX_PATH] = {};
    BuildBandKeyPath(path);
    UniqueHKey key;
    if (::RegCreateKeyExW(HKEY_CLASSES_ROOT, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                          key.Put(), nullptr) != ERROR_SUCCESS) {
        return;
    }
    const wchar_t* text = load ? L"TRUE" : L"FALSE";
    DWORD bytes = static_cast<DWORD>((::lstrlenW(text) + 1) * sizeof(wchar_t));
    ::RegSetValueExW(key.Get(), kValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes);
}
