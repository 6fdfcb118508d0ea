// Replaces a file only by a complete new one.
//
// The new contents go to a temporary file beside the target (same folder, so
// the same volume); Commit flushes it to disk and puts it in the target's
// place in one step (ReplaceFileW, or MoveFileExW when that cannot). Until
// Commit succeeds the target is untouched, and a temporary file that was not
// committed is deleted when this object ends.
//
//   AtomicFileSave file(path);
//   if (SUCCEEDED(file.Begin()) && WriteTo(file.TempPath()) ok) file.Commit();
#pragma once

#include <windows.h>
#include <string>

class AtomicFileSave {
public:
    explicit AtomicFileSave(const wchar_t* target) noexcept;
    AtomicFileSave(const AtomicFileSave&) = delete;
    AtomicFileSave& operator=(const AtomicFileSave&) = delete;
    ~AtomicFileSave();

    // Creates the empty temporary file; its full path is then TempPath().
    HRESULT Begin() noexcept;
    const wchar_t* TempPath() const noexcept { return temp_.c_str(); }
    // Flushes the temporary file and moves it over the target. On failure the
    // target keeps its old contents and the temporary file is deleted.
    HRESULT Commit() noexcept;

    // Deletes what saves of target killed half-way left behind: only files
    // named as Begin names them ("<target>.<process>-<n>.tmp", both numbers in
    // hexadecimal) whose process no longer runs. Nothing else is touched.
    // The number of files deleted.
    static int RemoveLeftovers(const wchar_t* target) noexcept;

private:
    bool ReplaceTarget() const noexcept;
    void DeleteTemp() noexcept;

    std::wstring target_;  // full path; empty when it could not be had
    std::wstring temp_;    // full path; empty until Begin succeeds
};
