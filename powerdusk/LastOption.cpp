/*
 * Reads and writes the LastOption key, choosing between config.ini beside the program and the
 * per-user file by whether each exists and can be written.
 */
#include "LastOption.h"

#include <windows.h>
#include <shlobj.h>

#include "ConfigFile.h"

namespace powerdusk {
namespace {

// The launcher writes the key under "save" and reads it under "Save": the
// INI functions match section names without regard to case.
const wchar_t kWriteSection[] = L"save";
const wchar_t kReadSection[] = L"Save";
const wchar_t kKey[] = L"LastOption";

bool FileExists(const std::wstring& path) {
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring FolderOf(const std::wstring& path) {
    std::wstring::size_type slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

}  // namespace

std::wstring LastOption::PerUserPath() {
    wchar_t appData[MAX_PATH] = L"";
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData)) ||
        appData[0] == L'\0')
        return std::wstring();
    // Only the last folder, Powerdusk, may be missing; Write creates it.
    return std::wstring(appData) + L"\\Powerdusk\\config.ini";
}

int LastOption::Read(int fromBesideProgram) const {
    if (perUser_.empty() || !FileExists(perUser_)) return fromBesideProgram;
    ConfigFile file(perUser_);
    // A present but empty key counts as no value, so the value from the file beside the program is
    // used.
    if (file.ReadString(kReadSection, kKey, L"").empty()) return fromBesideProgram;
    return file.ReadInteger(kReadSection, kKey, fromBesideProgram);
}

bool LastOption::Write(int index) const {
    const std::wstring text = std::to_wstring(index);
    if (ConfigFile(besideProgram_).WriteString(kWriteSection, kKey, text)) {
        if (!perUser_.empty() && FileExists(perUser_))
            ::WritePrivateProfileStringW(kWriteSection, kKey, nullptr, perUser_.c_str());
        return true;
    }
    if (perUser_.empty()) return false;
    ::CreateDirectoryW(FolderOf(perUser_).c_str(), nullptr);
    return ConfigFile(perUser_).WriteString(kWriteSection, kKey, text);
}

}  // namespace powerdusk
