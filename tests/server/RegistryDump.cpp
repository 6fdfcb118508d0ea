/*
 * Turns a registry subtree into sorted text lines, so tests can compare whole subtrees with one
 * equality check. DumpKey opens the key and DumpInto writes the key's line, then its values, then
 * recurses into each subkey. Sorting in both readers makes the output independent of enumeration
 * order.
 */
#include "RegistryDump.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "support/Handles.h"

namespace servertest {
namespace {

std::wstring HexBytes(const BYTE* data, DWORD size) {
    std::wstring text;
    wchar_t pair[4] = {};
    for (DWORD i = 0; i < size; ++i) {
        // Each byte becomes two lowercase hex digits, and pair holds them plus the terminator. So
        // the bytes 0x01 0xAB give "01ab".
        std::swprintf(pair, 4, L"%02x", data[i]);
        text += pair;
    }
    return text;
}

std::vector<std::pair<std::wstring, std::wstring>> ReadValues(HKEY key) {
    std::vector<std::pair<std::wstring, std::wstring>> values;
    for (DWORD index = 0;; ++index) {
        wchar_t name[1024] = {};
        DWORD nameLength = 1024;
        BYTE data[4096] = {};
        DWORD size = sizeof(data);
        DWORD type = 0;
        // The loop ends at the first index that does not succeed, normally past the last value.
        if (::RegEnumValueW(key, index, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
        std::wstring text;
        if (type == REG_SZ) {
            // size is in bytes, so 20 bytes give 10 characters. Trailing terminators are dropped
            // so both spellings read alike.
            text.assign(reinterpret_cast<const wchar_t*>(data), size / sizeof(wchar_t));
            while (!text.empty() && text.back() == L'\0') text.pop_back();
        } else {
            // Any other type shows as its number and raw bytes. For example, a REG_DWORD of 1
            // reads "4:01000000".
            text = std::to_wstring(type) + L":" + HexBytes(data, size);
        }
        values.emplace_back(nameLength ? std::wstring(name, nameLength) : std::wstring(L"@"), text);
    }
    std::sort(values.begin(), values.end());
    return values;
}

std::vector<std::wstring> ReadSubkeys(HKEY key) {
    std::vector<std::wstring> names;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256] = {};
        DWORD length = 256;
        if (::RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.emplace_back(name, length);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void DumpInto(HKEY key, const std::wstring& prefix, std::vector<std::wstring>& lines) {
    lines.push_back(prefix);
    for (const auto& value : ReadValues(key)) lines.push_back(prefix + L"|" + value.first + L"=" + value.second);
    for (const std::wstring& name : ReadSubkeys(key)) {
        UniqueHKey subkey;
        // A subkey that cannot be opened is left out together with its whole subtree.
        if (::RegOpenKeyExW(key, name.c_str(), 0, KEY_READ, subkey.Put()) != ERROR_SUCCESS) continue;
        DumpInto(subkey.Get(), prefix.empty() ? name : prefix + L"\\" + name, lines);
    }
}

}  // namespace

std::vector<std::wstring> DumpKey(HKEY root, const std::wstring& path) {
    std::vector<std::wstring> lines;
    UniqueHKey key;
    // A missing key gives no lines, whereas an existing key always gives at least its own "" line.
    if (::RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, key.Put()) != ERROR_SUCCESS) return lines;
    DumpInto(key.Get(), L"", lines);
    return lines;
}

bool KeyExists(HKEY root, const std::wstring& path) {
    UniqueHKey key;
    return ::RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, key.Put()) == ERROR_SUCCESS;
}

std::wstring ReadString(HKEY root, const std::wstring& path, const wchar_t* name) {
    wchar_t text[1024] = {};
    // One character less than the buffer is offered, so the zeroed last character always ends the
    // text.
    DWORD size = sizeof(text) - sizeof(wchar_t);
    if (::RegGetValueW(root, path.c_str(), name, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS) {
        return std::wstring();
    }
    return text;
}

}  // namespace servertest
