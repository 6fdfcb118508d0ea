/*
 * Carries out the registry scripts. ApplyRegistryScript walks the keys in order. ApplyKey can
 * delete a key's whole tree before creating it again, and ApplyLine opens each line's subkey and
 * writes its REG_SZ value. RemoveRegistryScript deletes each owned key tree. Every step stops at
 * the first failure, and a key that is already gone counts as removed, so removal can run more
 * than once.
 */
#include "server/RegistryScript.h"

#include "support/Handles.h"

namespace {

bool IsMissing(LSTATUS status) noexcept {
    // Either code is taken as an absent key, which deletion treats as already done.
    return status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND;
}

HRESULT DeleteKeyTree(HKEY root, const wchar_t* path) noexcept {
    LSTATUS status = ::RegDeleteTreeW(root, path);
    if (status == ERROR_SUCCESS || IsMissing(status)) return S_OK;
    return HRESULT_FROM_WIN32(status);
}

HRESULT CreateKey(HKEY parent, const wchar_t* path, UniqueHKey& key) noexcept {
    LSTATUS status = ::RegCreateKeyExW(parent, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                       KEY_READ | KEY_WRITE, nullptr, key.Put(), nullptr);
    return HRESULT_FROM_WIN32(status);
}

HRESULT WriteString(HKEY key, const wchar_t* name, const wchar_t* text) noexcept {
    // The size is in bytes and counts the terminating null: "TRUE" gives (4 + 1) * 2 = 10.
    DWORD bytes = static_cast<DWORD>((::lstrlenW(text) + 1) * sizeof(wchar_t));
    LSTATUS status = ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes);
    return HRESULT_FROM_WIN32(status);
}

HRESULT ApplyLine(HKEY ownedKey, const RegistryLine& line, const wchar_t* modulePath) noexcept {
    UniqueHKey subkey;
    HKEY target = ownedKey;
    if (line.subkey) {
        HRESULT hr = CreateKey(ownedKey, line.subkey, subkey);
        if (FAILED(hr)) return hr;
        // Lines that name the same subkey, such as InprocServer32 twice, each reopen it, since
        // RegCreateKeyExW also opens an existing key.
        target = subkey.Get();
    }
    // A null data only creates or opens the key and writes no value.
    if (!line.data) return S_OK;
    // Only an exact match is replaced; text that merely contains the token is written as it
    // stands.
    const wchar_t* text = ::lstrcmpW(line.data, kModulePathToken) == 0 ? modulePath : line.data;
    return WriteString(target, line.name, text);
}

HRESULT ApplyKey(const RegistryKeyScript& script, const wchar_t* modulePath) noexcept {
    if (script.replace) {
        HRESULT hr = DeleteKeyTree(script.root, script.path);
        if (FAILED(hr)) return hr;
    }
    UniqueHKey key;
    HRESULT hr = CreateKey(script.root, script.path, key);
    if (FAILED(hr)) return hr;
    for (size_t i = 0; i < script.lineCount; ++i) {
        hr = ApplyLine(key.Get(), script.lines[i], modulePath);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

}  // namespace

HRESULT ApplyRegistryScript(const RegistryScript& script, const wchar_t* modulePath) noexcept {
    for (size_t i = 0; i < script.keyCount; ++i) {
        HRESULT hr = ApplyKey(script.keys[i], modulePath);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT RemoveRegistryScript(const RegistryScript& script) noexcept {
    for (size_t i = 0; i < script.keyCount; ++i) {
        HRESULT hr = DeleteKeyTree(script.keys[i].root, script.keys[i].path);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}
