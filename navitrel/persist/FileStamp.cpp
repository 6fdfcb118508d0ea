/*
 * Builds file stamps at two strengths: Glance takes only what the file system keeps (presence,
 * size, last write time), and Of starts from Glance, then reads every byte to add a hash.
 * SameAtAGlance compares the Glance part alone; equality also needs the hashes to agree.
 */
#include "persist/FileStamp.h"

#include "model/RowMerge.h"
#include "support/Handles.h"

FileStamp FileStamp::Glance(const std::wstring& path) noexcept {
    FileStamp stamp;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return stamp;
    stamp.present = true;
    // The two 32-bit halves make one size: high 1 and low 16 give 4294967312.
    stamp.size = (UINT64(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    stamp.written = data.ftLastWriteTime;
    return stamp;
}

FileStamp FileStamp::Of(const std::wstring& path, std::string* bytes) noexcept {
    if (bytes) bytes->clear();
    FileStamp stamp = Glance(path);
    if (!stamp.present) return stamp;
    UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return stamp;
    try {
        std::string read;
        char buffer[16384];
        DWORD got = 0;
        while (::ReadFile(file.Get(), buffer, sizeof(buffer), &got, nullptr) && got > 0) read.append(buffer, got);
        // The size becomes what was actually read, so a file that grew after Glance still gets a
        // size that matches its hash.
        stamp.size = read.size();
        // OR-ing 1 keeps any read hash nonzero, leaving 0 to mean unread.
        stamp.hash = ContentHash().Add(read.data(), read.size()).Value() | 1;
        if (bytes) *bytes = std::move(read);
    } catch (...) {
        // Out of memory: the file counts as unread.
        stamp.hash = 0;
    }
    return stamp;
}

bool FileStamp::SameAtAGlance(const FileStamp& other) const noexcept {
    return present == other.present && size == other.size && ::CompareFileTime(&written, &other.written) == 0;
}

bool FileStamp::operator==(const FileStamp& other) const noexcept {
    return SameAtAGlance(other) && hash == other.hash;
}
