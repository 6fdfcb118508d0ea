// Registry content of a class as data: the keys registration owns, each with
// the values and subkeys written below it.
#pragma once

#include <windows.h>
#include <cstddef>

// Stands for the full path of the module file in RegistryLine::data.
inline constexpr wchar_t kModulePathToken[] = L"%MODULE%";

// One REG_SZ value, or one empty key.
struct RegistryLine {
    const wchar_t* subkey;  // below the owned key; null for the key itself
    const wchar_t* name;    // null for the default value
    const wchar_t* data;    // null: only make the key
};

// A key registration owns: made on registration (after deleting an existing
// key of that name with everything under it, when replace is set) and
// deleted with everything under it on unregistration. Its parents are shared
// and never removed.
struct RegistryKeyScript {
    HKEY root;
    const wchar_t* path;
    bool replace;
    const RegistryLine* lines;
    size_t lineCount;
};

struct RegistryScript {
    const RegistryKeyScript* keys;
    size_t keyCount;
};

// Writes every key of the script in order; stops at the first failure and
// returns it, leaving what was written in place.
HRESULT ApplyRegistryScript(const RegistryScript& script, const wchar_t* modulePath) noexcept;
// Deletes every key of the script; keys already gone are no failure.
HRESULT RemoveRegistryScript(const RegistryScript& script) noexcept;
