// Registry strings read with RegGetValueW, which ends what it returns with a
// zero even when the stored data has none (a value written without its
// terminator, or with an odd number of bytes). Nothing reads a REG_SZ with
// RegQueryValueExW.
#pragma once

#include <windows.h>

#include <string>

// The REG_SZ or REG_EXPAND_SZ (not expanded) value name under root\subKey
// (subKey may be null: root itself). ERROR_SUCCESS with the text up to its
// first zero; a half character at the end of odd-length data is dropped.
// ERROR_FILE_NOT_FOUND when the key or the value is missing,
// ERROR_UNSUPPORTED_TYPE when the value is not a string, another code when it
// cannot be read. Never throws; text is empty on any failure.
LSTATUS ReadRegistryText(HKEY root, const wchar_t* subKey, const wchar_t* name, std::wstring& text) noexcept;
