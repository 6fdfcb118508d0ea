// Replaces a file only by a complete new one.
//
// The new contents go to a temporary file beside the target (same folder, so
// the same volume); Commit flushes it to disk and puts it in the target's
// place (ReplaceFileW with a backup name, or MoveFileExW when that cannot).
// A commit that fails leaves the target as it was, or, when a step failed
// half-way and the target could not be put back, keeps the temporary file:
// a temporary file is deleted only while the target is there to read (the
// two may never both be gone). A temporary file that was not committed is
// deleted when this object ends, on the same condition.
//
//   AtomicFileSave file(path);
//   if (SUCCEEDED(file.Begin()) && WriteTo(file.TempPath()) ok) file.Commit();
#pragma once

#include <windows.h>
#include <string>

class AtomicFileSave {
public:
    // How the last Commit put the new file in place.
    enum class CommitPath {
        None,      // it did not (no Commit yet, or it failed)
        Replaced,  // ReplaceFileW over the old target
        Renamed,   // MoveFileExW (the first save, Wine, or after ReplaceFileW failed)
    };

    explicit AtomicFileSave(const wchar_t* target) noexcept;
    AtomicFileSave(const AtomicFileSave&) = delete;
    AtomicFileSave& operator=(const AtomicFileSave&) = delete;
    ~AtomicFileSave();

    // Creates the empty temporary file; its full path is then TempPath().
    HRESULT Begin() noexcept;
    const wchar_t* TempPath() const noexcept { return temp_.c_str(); }
    // Flushes the temporary file and moves it over the target. On failure the
    // target keeps its old contents and the temporary file is deleted; or,
    // when no target is left to read, the temporary file stays (under its
    // name, never deleted while that holds: RemoveLeftovers keeps it too).
    HRESULT Commit() noexcept;
    CommitPath Path() const noexcept { return path_; }

    // Deletes what saves of target killed half-way left behind: only files
    // named as Begin names them ("<target>.<process>-<n>.tmp", both numbers in
    // hexadecimal) whose process no longer runs. Nothing else is touched.
    // The number of files deleted.
    static int RemoveLeftovers(const wchar_t* target) noexcept;

private:
    bool ReplaceTarget() noexcept;
    bool RenameOverTarget() const noexcept;
    // Deletes the temporary file, unless the target cannot be read (then it
    // is kept, and only forgotten).
    void DeleteTemp() noexcept;

    std::wstring target_;  // full path; empty when it could not be had
    std::wstring temp_;    // full path; empty until Begin succeeds
    CommitPath path_ = CommitPath::None;
};
