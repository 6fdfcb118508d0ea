// The DefaultLoad switch: REG_SZ "TRUE" or "FALSE". "TRUE", in any letter
// case, opens the bar in every new Explorer folder window.
//
// The user's own choice lives under HKEY_CURRENT_USER\Software\Navitrel
// (a standard user can write it); registration writes the machine value
// under the band's CLSID key (HKEY_CLASSES_ROOT\CLSID\{band}), which is read
// when the user has made no choice.
#pragma once

#include <windows.h>

// The per-user key, under HKEY_CURRENT_USER.
constexpr wchar_t kUserDefaultLoadKey[] = L"Software\\Navitrel";

// The user's value when there is one, else the machine value: TRUE when it
// reads "TRUE" (any case); FALSE for any other text, a missing value or a key
// that cannot be opened. Keys are opened read-only; nothing is created.
BOOL ReadDefaultLoad() noexcept;

// Writes "TRUE" or "FALSE" as the user's value; false when it cannot be written.
bool WriteDefaultLoad(BOOL load) noexcept;
