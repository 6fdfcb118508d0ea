#include "persist/SessionFileLock.h"

#include <cwctype>

#include "model/RowMerge.h"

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
    HANDLE handle = mutex_.Get();
    // Abandoned counts as taken: its holder ended, and a write that ended
    // half-way left the old file whole (the writes replace files whole).
    const ULONGLONG until = ::GetTickCount64() + waitMs;
    for (;;) {
        const ULONGLONG now = ::GetTickCount64();
        const DWORD left = now >= until ? 0 : DWORD(until - now);
        const DWORD woke = ::MsgWaitForMultipleObjects(1, &handle, FALSE, left, QS_SENDMESSAGE);
        if (woke == WAIT_OBJECT_0 || woke == WAIT_ABANDONED_0) {
            held_ = true;
            return;
        }
        if (woke != WAIT_OBJECT_0 + 1) return;
        MSG msg;
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

SessionFileLock::~SessionFileLock() {
    if (held_) ::ReleaseMutex(mutex_.Get());
}
