// The lock every process of the session takes before it looks at the bar's
// files in order to write them: a named mutex (in the session's namespace)
// per folder. While one process holds it, no other writes the files, so a
// check that a file is still what a bar last saw stays true until its write.
#pragma once

#include <windows.h>
#include <string>

#include "support/Handles.h"

class SessionFileLock {
public:
    // Takes the lock of folder, waiting at most waitMs (messages sent to this
    // thread are delivered meanwhile). A lock its holder left by ending is taken.
    SessionFileLock(const std::wstring& folder, DWORD waitMs) noexcept;
    SessionFileLock(const SessionFileLock&) = delete;
    SessionFileLock& operator=(const SessionFileLock&) = delete;
    ~SessionFileLock();

    bool Held() const noexcept { return held_; }

    // The mutex's name for folder (case does not matter).
    static std::wstring NameFor(const std::wstring& folder);

private:
    UniqueKernelHandle mutex_;
    bool held_ = false;
};

// How long a writer waits for another process's write to end.
constexpr DWORD kSessionFileLockWaitMs = 5000;
