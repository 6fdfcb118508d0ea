/*
 * Builds paths from the running program's folder, the test data folder given to the build, and the
 * temporary folder; each function gives an empty string instead of failing.
 */
#include "TestPaths.h"

#include <windows.h>
#include <objbase.h>

namespace testsupport {

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = L"";
    DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A length of MAX_PATH means the name was cut short, so it counts as a failure.
    if (length == 0 || length >= MAX_PATH) return std::wstring();
    std::wstring folder(path, length);
    size_t slash = folder.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash);
}

std::wstring NavitrelDllPath() { return ProgramFolder() + L"\\navitrel.dll"; }
std::wstring HostExePath() { return ProgramFolder() + L"\\navitrel-host.exe"; }
std::wstring PowerduskExePath() { return ProgramFolder() + L"\\powerdusk.exe"; }

// The source tree's tests/data, given to the build as a Unix path; Wine shows
// the Unix root as drive Z:.
std::wstring TestDataFolder() {
#ifdef NAVITREL_TEST_DATA_DIR
    // A narrow literal joined to a wide one becomes wide: /src/tests/data turns into
    // Z:\src\tests\data after the loop below.
    std::wstring path = L"Z:" NAVITREL_TEST_DATA_DIR;
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    return path;
#else
    return std::wstring();
#endif
}

std::wstring UniqueTempPath(const wchar_t* prefix) {
    wchar_t temp[MAX_PATH + 1] = L"";
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, temp);
    // A result above MAX_PATH is the buffer size needed, not a length that was copied.
    if (length == 0 || length > MAX_PATH) return std::wstring();
    GUID guid{};
    if (FAILED(::CoCreateGuid(&guid))) return std::wstring();
    wchar_t text[40] = L"";
    if (!::StringFromGUID2(guid, text, 40)) return std::wstring();
    std::wstring path(temp, length);
    // The trailing backslash is dropped so that exactly one separator comes before prefix.
    if (!path.empty() && path.back() == L'\\') path.pop_back();
    return path + L"\\" + prefix + L"-" + text;
}

}  // namespace testsupport
