#include "persist/AtomicFileSave.h"

#include <cwchar>
#include <cwctype>
#include <new>
#include <vector>

#include "support/Handles.h"
#include "support/Platform.h"

namespace {

HRESULT LastErrorResult() noexcept {
    const DWORD error = ::GetLastError();
    return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

// The full path of path (ReplaceFileW wants full paths); empty on failure.
std::wstring FullPath(const wchar_t* path) {
    if (!path || !*path) return std::wstring();
    DWORD needed = ::GetFullPathNameW(path, 0, nullptr, nullptr);
    if (!needed) return std::wstring();
    std::vector<wchar_t> buffer(needed + 1);
    DWORD length = ::GetFullPathNameW(path, static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (!length || length >= buffer.size()) return std::wstring();
    return std::wstring(buffer.data(), length);
}

// Writes what the system still holds of path to the disk.
HRESULT FlushFile(const wchar_t* path) noexcept {
    UniqueFileHandle file(::CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return LastErrorResult();
    if (!::FlushFileBuffers(file.Get())) return LastErrorResult();
    return S_OK;
}

// A name "<target>.<process>-<n>.tmp" no other save of this process uses
// (RemoveLeftovers knows it).
std::wstring SaveFileName(const std::wstring& target) {
    static volatile LONG counter = 0;
    wchar_t suffix[48];
    std::swprintf(suffix, sizeof suffix / sizeof suffix[0], L".%lx-%lx.tmp", ::GetCurrentProcessId(),
                  static_cast<unsigned long>(::InterlockedIncrement(&counter)));
    return target + suffix;
}

// Whether a file (not a folder) stands at path: one that opens, or one that
// another program holds.
bool FileAt(const std::wstring& path) noexcept {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) return !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    const DWORD error = ::GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// A rename over a missing target is tried this often, this far apart.
constexpr int kRenameAttempts = 5;
constexpr DWORD kRenamePauseMs = 100;

}  // namespace

AtomicFileSave::AtomicFileSave(const wchar_t* target) noexcept {
    try {
        target_ = FullPath(target);
    } catch (const std::bad_alloc&) {
        target_.clear();
    }
}

AtomicFileSave::~AtomicFileSave() { DeleteTemp(); }

namespace {

// The process number of a temporary file's name "<target name>.<process>-<n>.tmp",
// or false when the name is not one that Begin makes for this target.
bool SaveFileProcess(const std::wstring& name, const std::wstring& targetName, DWORD& process) {
    const std::wstring tail = L".tmp";
    if (name.size() <= targetName.size() + 1 + tail.size()) return false;
    if (::CompareStringOrdinal(name.c_str(), int(targetName.size()), targetName.c_str(), int(targetName.size()),
                               TRUE) != CSTR_EQUAL)
        return false;
    if (name[targetName.size()] != L'.') return false;
    if (::CompareStringOrdinal(name.c_str() + name.size() - tail.size(), int(tail.size()), tail.c_str(),
                               int(tail.size()), TRUE) != CSTR_EQUAL)
        return false;
    const std::wstring middle = name.substr(targetName.size() + 1, name.size() - targetName.size() - 1 - tail.size());
    const size_t dash = middle.find(L'-');
    if (dash == 0 || dash == std::wstring::npos || dash + 1 >= middle.size()) return false;
    for (size_t i = 0; i < middle.size(); ++i) {
        if (i != dash && !std::iswxdigit(middle[i])) return false;
    }
    if (dash > 8 || middle.size() - dash - 1 > 8) return false;
    process = DWORD(std::wcstoul(middle.substr(0, dash).c_str(), nullptr, 16));
    return true;
}

bool ProcessRuns(DWORD process) {
    if (process == ::GetCurrentProcessId()) return true;
    UniqueKernelHandle handle(::OpenProcess(SYNCHRONIZE, FALSE, process));
    if (!handle) return ::GetLastError() == ERROR_ACCESS_DENIED;  // there, but not ours to open
    return ::WaitForSingleObject(handle.Get(), 0) == WAIT_TIMEOUT;
}

}  // namespace

int AtomicFileSave::RemoveLeftovers(const wchar_t* target) noexcept {
    try {
        const std::wstring full = FullPath(target);
        const size_t slash = full.find_last_of(L"\\/");
        if (full.empty() || slash == std::wstring::npos) return 0;
        // Without the target a leftover may be the last copy of the file.
        if (!FileAt(full)) return 0;
        const std::wstring folder = full.substr(0, slash + 1);
        const std::wstring targetName = full.substr(slash + 1);
        WIN32_FIND_DATAW found{};
        UniqueFindHandle search(::FindFirstFileW((full + L".*.tmp").c_str(), &found));
        if (!search) return 0;
        int removed = 0;
        do {
            DWORD process = 0;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            if (!SaveFileProcess(found.cFileName, targetName, process) || ProcessRuns(process)) continue;
            if (::DeleteFileW((folder + found.cFileName).c_str())) ++removed;
        } while (::FindNextFileW(search.Get(), &found));
        return removed;
    } catch (...) {
        return 0;
    }
}

HRESULT AtomicFileSave::Begin() noexcept {
    if (target_.empty()) return E_INVALIDARG;
    DeleteTemp();
    try {
        // Unique among the bars of this process and of other processes
        // saving the same file.
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::wstring candidate = SaveFileName(target_);
            UniqueFileHandle file(::CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                                FILE_ATTRIBUTE_NORMAL, nullptr));
            if (file) {
                temp_ = std::move(candidate);
                return S_OK;
            }
            if (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS)
                return LastErrorResult();
        }
        return HRESULT_FROM_WIN32(ERROR_FILE_EXISTS);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT AtomicFileSave::Commit() noexcept {
    path_ = CommitPath::None;
    if (temp_.empty()) return E_UNEXPECTED;
    HRESULT hr = FlushFile(temp_.c_str());
    if (SUCCEEDED(hr)) {
        if (ReplaceTarget()) {
            path_ = CommitPath::Replaced;
        } else if (RenameOverTarget()) {
            path_ = CommitPath::Renamed;
        } else {
            hr = LastErrorResult();
        }
    }
    if (SUCCEEDED(hr)) {
        temp_.clear();
        return S_OK;
    }
    // A step that failed half-way may have taken the target with it: the
    // temporary file is then the only copy and stays where it is.
    if (FileAt(target_))
        DeleteTemp();
    else
        temp_.clear();
    return hr;
}

// MoveFileExW over the target; while no target is there (a replace that
// failed half-way) it is tried again a few times before it gives up.
bool AtomicFileSave::RenameOverTarget() const noexcept {
    for (int attempt = 1;; ++attempt) {
        if (::MoveFileExW(temp_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD error = ::GetLastError();
        if (attempt >= kRenameAttempts || FileAt(target_)) {
            ::SetLastError(error);
            return false;
        }
        ::Sleep(kRenamePauseMs);
    }
}

namespace {

// The names of the files "rf*.tmp" in folder (with its trailing backslash).
std::vector<std::wstring> ReplaceTempFiles(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    UniqueFindHandle search(::FindFirstFileW((folder + L"rf*.tmp").c_str(), &found));
    if (!search) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    } while (::FindNextFileW(search.Get(), &found));
    return names;
}

// Deletes the empty "rf*.tmp" files of folder that are not among before: the
// ones a failed ReplaceFileW of this save made there.
void DeleteNewReplaceTempFiles(const std::wstring& folder, const std::vector<std::wstring>& before) {
    for (const std::wstring& name : ReplaceTempFiles(folder)) {
        bool old = false;
        for (const std::wstring& seen : before) old = old || ::lstrcmpiW(seen.c_str(), name.c_str()) == 0;
        if (old) continue;
        const std::wstring path = folder + name;
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) && !data.nFileSizeHigh &&
            !data.nFileSizeLow)
            ::DeleteFileW(path.c_str());
    }
}

}  // namespace

bool AtomicFileSave::ReplaceTarget() noexcept {
    // Wine's ReplaceFileW moves the target aside to a file of its own
    // ("rf*.tmp") before it moves the new file in; its MoveFileExW is the same
    // atomic rename in one step.
    if (RunningUnderWine()) return false;
    try {
        // ReplaceFileW keeps the target's attributes and security. With no
        // target yet (the first save) the rename does it.
        if (!FileAt(target_)) return false;
        // Without a backup name a replace that fails half-way
        // (ERROR_UNABLE_TO_MOVE_REPLACEMENT) may leave no target at all; with
        // one, the old file stands under the backup name
        // (ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) and is put back below. A failed
        // replace may leave the empty file it meant to move the target to
        // ("rf*.tmp", Wine's does): that one goes too.
        const std::wstring backup = SaveFileName(target_);
        const size_t slash = target_.find_last_of(L"\\/");
        const std::wstring folder = slash == std::wstring::npos ? std::wstring() : target_.substr(0, slash + 1);
        const std::vector<std::wstring> before = ReplaceTempFiles(folder);
        if (::ReplaceFileW(target_.c_str(), temp_.c_str(), backup.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS,
                           nullptr, nullptr)) {
            ::DeleteFileW(backup.c_str());
            return true;
        }
        const DWORD error = ::GetLastError();
        DeleteNewReplaceTempFiles(folder, before);
        if (FileAt(backup)) {
            // The old file was moved aside: back into its place, or, when the
            // target is whole after all, the copy goes.
            if (FileAt(target_))
                ::DeleteFileW(backup.c_str());
            else
                ::MoveFileExW(backup.c_str(), target_.c_str(), MOVEFILE_WRITE_THROUGH);
        }
        ::SetLastError(error);
        return false;
    } catch (...) {
        return false;
    }
}

void AtomicFileSave::DeleteTemp() noexcept {
    if (temp_.empty()) return;
    ::DeleteFileW(temp_.c_str());
    temp_.clear();
}
