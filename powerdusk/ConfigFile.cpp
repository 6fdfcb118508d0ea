/*
 * Reads and writes one INI file through the Win32 private-profile calls, and resolves relative
 * file names against that file's folder.
 */
#include "ConfigFile.h"

#include <windows.h>

#include "TextConversions.h"

namespace powerdusk {
namespace {

// Neither rooted ("\\x", "/x") nor on a drive ("C:x", "C:\\x").
bool IsRelativeName(const std::wstring& name) {
    if (name.empty() || name[0] == L'\\' || name[0] == L'/') return false;
    return !(name.size() >= 2 && name[1] == L':');
}

}  // namespace

// Everything up to and including the last slash is kept: C:\app\run.exe gives C:\app\config.ini,
// and a bare run.exe gives config.ini.
std::wstring ConfigFile::PathBesideProgram(const std::wstring& programPath) {
    std::wstring::size_type slash = programPath.find_last_of(L"\\/");
    std::wstring folder =
        slash == std::wstring::npos ? std::wstring() : programPath.substr(0, slash + 1);
    return folder + L"config.ini";
}

std::wstring ConfigFile::LocateFile(const std::wstring& name) const {
    // A relative name is used from beside the config file only when a file, not a folder, exists
    // there. Otherwise the name is returned exactly as given.
    if (!IsRelativeName(name)) return name;
    std::wstring::size_type slash = path_.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return name;
    std::wstring beside = path_.substr(0, slash + 1) + name;
    DWORD attributes = ::GetFileAttributesW(beside.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return name;
    return beside;
}

std::wstring ConfigFile::ReadString(const wchar_t* section, const wchar_t* key,
                                    const wchar_t* fallback) const {
    wchar_t text[kTextCapacity] = {};
    // Values longer than the buffer come back cut to kTextCapacity minus one characters, and the
    // returned length excludes the terminator.
    DWORD length = ::GetPrivateProfileStringW(section, key, fallback, text, kTextCapacity,
                                              path_.c_str());
    return std::wstring(text, length);
}

int ConfigFile::ReadInteger(const wchar_t* section, const wchar_t* key, int fallback) const {
    int value = 0;
    // A missing key reaches ParseStrictInteger as empty text, and any text it rejects returns
    // fallback.
    if (!ParseStrictInteger(ReadString(section, key, L""), value)) return fallback;
    return value;
}

bool ConfigFile::WriteString(const wchar_t* section, const wchar_t* key,
                             const std::wstring& value) const {
    return ::WritePrivateProfileStringW(section, key, value.c_str(), path_.c_str()) != FALSE;
}

}  // namespace powerdusk
