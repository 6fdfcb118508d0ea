// What a file is at one moment: whether it is there, its size, its last
// write time and a hash of its bytes. Two stamps that agree mean the file
// was not written in between (by this process or any other).
#pragma once

#include <windows.h>
#include <string>

struct FileStamp {
    bool present = false;
    UINT64 size = 0;
    FILETIME written{};
    UINT64 hash = 0;

    // The stamp of the file at path now; with bytes, its contents too. A
    // file that is there but cannot be read gets present and a hash of 0.
    static FileStamp Of(const std::wstring& path, std::string* bytes = nullptr) noexcept;
    // Only what the file system keeps about it (no read of the bytes): enough
    // to see at a glance that a file changed since a full stamp.
    static FileStamp Glance(const std::wstring& path) noexcept;
    // Whether the size and write time agree (what Glance gives).
    bool SameAtAGlance(const FileStamp& other) const noexcept;

    bool operator==(const FileStamp& other) const noexcept;
    bool operator!=(const FileStamp& other) const noexcept { return !(*this == other); }
};
