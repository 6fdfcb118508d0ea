// What became of one of the bar's files when it was read, and the setting
// aside of a file that exists but cannot be read.
//
// A file the bar cannot read still holds what the user saved: it is never
// written over. It is renamed beside itself to
// "<name>.unreadable-YYYYMMDD-HHMMSS" (local time) before the bar goes on
// as on a first start; when even that fails (another program holds it open
// without sharing) the bar leaves it alone for as long as it is open.
#pragma once

#include <windows.h>
#include <string>

enum class BarFileState {
    Absent,    // no such file: nothing to keep
    Read,      // read; the bar's state came from it
    SetAside,  // could not be read and was renamed aside
    KeptAway,  // could not be read nor renamed: never written by this bar
};

// Whether a file or folder exists at path (a locked file exists too).
bool BarFileExists(const std::wstring& path) noexcept;

// The name the unreadable file at path is given for the moment at.
std::wstring UnreadableFileName(const std::wstring& path, const SYSTEMTIME& at);

// Renames the unreadable file at path aside (a free name, never over another
// file): SetAside, or KeptAway when it cannot be renamed.
BarFileState SetAsideUnreadable(const std::wstring& path) noexcept;

// Whether a bar that read its file with this result may write it now: never
// for KeptAway; otherwise when the bar changed anything (changed) or when
// no file is there at all.
bool MayWriteBarFile(BarFileState state, bool changed, const std::wstring& path) noexcept;
