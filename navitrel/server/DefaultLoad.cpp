/*
 * Reads and writes the DefaultLoad switch. ReadSwitch gives three results, so a user value of
 * "FALSE" overrides a machine "TRUE", and only a missing user key or value falls back to
 * HKEY_CLASSES_ROOT.
 */
#include "server/DefaultLoad.h"

#include <cwchar>

#include "support/ClassIds.h"
#include "support/Handles.h"
#include "support/RegistryText.h"

namespace {

constexpr wchar_t kValueName[] = L"DefaultLoad";

// "CLSID\{band CLSID}"
void BuildBandKeyPath(wchar_t (&path)[MAX_PATH]) noexcept {
    std::swprintf(path, MAX_PATH, L"CLSID\\%ls", kBandClsidText);
}

// The value under root\path, opened read-only: 1 for "TRUE" (any case),
// 0 for any other text, -1 when the key or the value is not there.
int ReadSwitch(HKEY root, const wchar_t* path) noexcept {
    UniqueHKey key;
    if (::RegOpenKeyExW(root, path, 0, KEY_QUERY_VALUE, key.Put()) != ERROR_SUCCESS) return -1;
    std::wstring text;
    const LSTATUS status = ReadRegistryText(key.Get(), nullptr, kValueName, text);
    // Only a missing value means "no choice". Any other read failure counts as an explicit off.
    if (status == ERROR_FILE_NOT_FOUND) return -1;
    if (status != ERROR_SUCCESS) return 0;
    return ::lstrcmpiW(text.c_str(), L"TRUE") == 0 ? 1 : 0;
}

}  // namespace

BOOL ReadDefaultLoad() noexcept {
    const int user = ReadSwitch(HKEY_CURRENT_USER, kUserDefaultLoadKey);
    // For example, user "false" gives 0, so FALSE whatever the machine says. A missing user key
    // gives -1, so the machine value decides.
    if (user >= 0) return user == 1 ? TRUE : FALSE;
    wchar_t path[MAX_PATH] = {};
    BuildBandKeyPath(path);
    return ReadSwitch(HKEY_CLASSES_ROOT, path) == 1 ? TRUE : FALSE;
}

bool WriteDefaultLoad(BOOL load) noexcept {
    UniqueHKey key;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, kUserDefaultLoadKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                          nullptr, key.Put(), nullptr) != ERROR_SUCCESS)
        return false;
    const wchar_t* text = load ? L"TRUE" : L"FALSE";
    // The size includes the terminating null: "TRUE" takes (4+1)*2 = 10 bytes and "FALSE" 12.
    DWORD bytes = static_cast<DWORD>((::lstrlenW(text) + 1) * sizeof(wchar_t));
    return ::RegSetValueExW(key.Get(), kValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes) ==
           ERROR_SUCCESS;
}
