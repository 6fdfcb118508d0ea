#include "persist/UnreadableFile.h"

#include <cwchar>

#include "support/Handles.h"

bool BarFileExists(const std::wstring& path) noexcept {
    if (::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    const DWORD error = ::GetLastError();
    // Anything but "not there" (a sharing violation, access denied) means it is there.
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND && error != ERROR_INVALID_NAME;
}

std::wstring UnreadableFileName(const std::wstring& path, const SYSTEMTIME& at) {
    wchar_t stamp[32] = {};
    std::swprintf(stamp, 32, L".unreadable-%04u%02u%02u-%02u%02u%02u", unsigned(at.wYear), unsigned(at.wMonth),
                  unsigned(at.wDay), unsigned(at.wHour), unsigned(at.wMinute), unsigned(at.wSecond));
    return path + stamp;
}

bool BarFileWritable(BarFileState state) noexcept {
    return state != BarFileState::KeptAway && state != BarFileState::Unopened;
}

bool BarFileOpens(const std::wstring& path, DWORD waitMs) noexcept {
    const ULONGLONG start = ::GetTickCount64();
    for (;;) {
        const UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) return true;
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return true;
        if (::GetTickCount64() - start >= waitMs) return false;
        ::Sleep(50);
    }
}

BarFileState SetAsideUnreadable(const std::wstring& path) noexcept {
    // Held by someone since it was tried: it was not read, so nothing says it is bad.
    if (!BarFileOpens(path, 0)) return BarFileState::Unopened;
    try {
        SYSTEMTIME now{};
        ::GetLocalTime(&now);
        const std::wstring aside = UnreadableFileName(path, now);
        // Two files set aside in the same second keep apart by a number.
        for (int n = 1; n < 100; ++n) {
            const std::wstring name = n == 1 ? aside : aside + L"-" + std::to_wstring(n);
            if (::MoveFileExW(path.c_str(), name.c_str(), MOVEFILE_WRITE_THROUGH)) return BarFileState::SetAside;
            const DWORD error = ::GetLastError();
            if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) break;
        }
    } catch (...) {
        // No memory for the name: the file stays where it is, untouched.
    }
    return BarFileState::KeptAway;
}

bool MayWriteBarFile(BarFileState state, bool changed, const std::wstring& path) noexcept {
    if (!BarFileWritable(state)) return false;
    return changed || !BarFileExists(path);
}
