// What became of one of the bar's files when it was read, and the setting
// aside of a file that exists but cannot be read.
//
// A file the bar cannot read still holds what the user saved: it is never
// written over. One that cannot even be opened (another program holds it
// without sharing, a lock, an I/O error) is tried again briefly and then left
// alone: the bar writes it only after a later read succeeds. One that was
// read but does not parse is renamed beside itself to
// "<name>.unreadable-YYYYMMDD-HHMMSS" (local time) before the bar goes on as
// on a first start; when even that fails the bar leaves it alone for as long
// as it is open.
#pragma once

#include <windows.h>
#include <string>

enum class BarFileState {
    Absent,    // no such file: nothing to keep
    Read,      // read; the bar's state came from it
    SetAside,  // could not be read and was renamed aside
    KeptAway,  // could not be parsed nor renamed: never written by this bar
    Unopened,  // there but could not be opened: not written until a later read
};

// Whether a bar whose file ended in state may write it at all (Absent, Read,
// SetAside); Unopened and KeptAway files are left alone.
bool BarFileWritable(BarFileState state) noexcept;

// Whether a file or folder exists at path (a locked file exists too).
bool BarFileExists(const std::wstring& path) noexcept;

// The name the unreadable file at path is given for the moment at.
std::wstring UnreadableFileName(const std::wstring& path, const SYSTEMTIME& at);

// Whether the file at path opens for reading, tried again for up to waitMs
// while it is held (sharing or lock violation, an I/O error). A missing file
// opens in this sense (there is nothing to keep from the bar).
bool BarFileOpens(const std::wstring& path, DWORD waitMs) noexcept;
// How long a bar waits for a file that is held before it leaves it alone.
constexpr DWORD kBarFileOpenWaitMs = 1500;

// Renames the file at path aside that was read and did not parse (a free
// name, never over another file): SetAside, or KeptAway when it cannot be
// renamed; Unopened when it does not even open now (it was not read: no
// verdict on its contents).
BarFileState SetAsideUnreadable(const std::wstring& path) noexcept;

// Whether a bar that read its file with this result may write it now: never
// for KeptAway and Unopened; otherwise when the bar changed anything
// (changed) or when no file is there at all.
bool MayWriteBarFile(BarFileState state, bool changed, const std::wstring& path) noexcept;
