#include "persist/SessionFileLock.h"

#include <cwctype>

#include "model/RowMerge.h"
#include "support/MessageWait.h"

std::wstring SessionFileLock::NameFor(const std::wstring& folder) {
    std::wstring lower = folder;
    for (wchar_t& c : lower) c = wchar_t(std::towlower(c));
    const UINT64 hash = ContentHash().Add(lower).Value();
    wchar_t hex[17] = {};
    for (int i = 0; i < 16; ++i) hex[i] = L"0123456789abcdef"[(hash >> (60 - 4 * i)) & 0xF];
    return std::wstring(L"Local\\Navitrel.Files.") + hex;
}

SessionFileLock::SessionFileLock(const std::wstring& folder, DWORD waitMs) noexcept {
    try {
        mutex_.Reset(::CreateMutexW(nullptr, FALSE, NameFor(folder).c_str()));
    } catch (...) {
        return;
    }
    if (!mutex_) return;
    // Abandoned counts as taken: its holder ended, and a write that ended
    // half-way left the old file whole (the writes replace files whole).
    held_ = WaitDelivering(mutex_.Get(), waitMs, WaitDelivery::Sent);
}

SessionFileLock::~SessionFileLock() {
    if (held_) ::ReleaseMutex(mutex_.Get());
}
