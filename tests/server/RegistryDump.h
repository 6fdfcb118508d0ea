// A registry key as text, for comparing whole subtrees.
#pragma once

#include <windows.h>
#include <string>
#include <vector>

namespace servertest {

// One line per key and per value, subkeys and values in name order:
//   "<subkey path>"                         for a key (the key itself is "")
//   "<subkey path>|<value name>=<data>"     for a REG_SZ value
//   "<subkey path>|<value name>=<type>:<hex bytes>" for any other type
// The default value is named "@". Empty when the key does not exist.
std::vector<std::wstring> DumpKey(HKEY root, const std::wstring& path);

bool KeyExists(HKEY root, const std::wstring& path);

// REG_SZ value (name null: the default value); empty when missing.
std::wstring ReadString(HKEY root, const std::wstring& path, const wchar_t* name);

}  // namespace servertest
