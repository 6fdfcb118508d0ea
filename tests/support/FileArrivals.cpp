/*
 * Watches one folder with an overlapped ReadDirectoryChangesW and counts creations of, or renames
 * onto, a single file name. The constructor opens the folder for listing and arms the first read.
 * Count waits on the manual-reset event, parses each completed buffer with Take and re-arms with
 * Listen, until the folder stays quiet for quietMs. pending_ records whether a read is
 * outstanding; the destructor cancels and waits for it so the kernel stops writing into buffer_
 * and overlapped_ before they are freed.
 */
#include "FileArrivals.h"

namespace testsupport {

FileArrivals::FileArrivals(const std::wstring& folder, const std::wstring& name)
    : name_(name), buffer_(16 * 1024) {
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a directory, and
    // FILE_FLAG_OVERLAPPED makes the change reads asynchronous.
    folder_.Reset(::CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr));
    event_.Reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    // If the folder or the event cannot be made, no read is armed: Watching() is false and Count
    // returns 0 at once.
    if (folder_ && event_) Listen();
}

FileArrivals::~FileArrivals() {
    if (!pending_) return;
    ::CancelIoEx(folder_.Get(), &overlapped_);
    DWORD ignored = 0;
    ::GetOverlappedResult(folder_.Get(), &overlapped_, &ignored, TRUE);
}

bool FileArrivals::Listen() {
    // The OVERLAPPED is reused for every read, so it is cleared before each one.
    overlapped_ = OVERLAPPED{};
    overlapped_.hEvent = event_.Get();
    ::ResetEvent(event_.Get());
    // The length is in bytes. FALSE watches only the folder itself, and only file-name changes
    // (create, delete, rename) are reported.
    pending_ = ::ReadDirectoryChangesW(folder_.Get(), buffer_.data(), DWORD(buffer_.size() * sizeof(DWORD)), FALSE,
                                       FILE_NOTIFY_CHANGE_FILE_NAME, nullptr, &overlapped_, nullptr) != FALSE;
    return pending_;
}

void FileArrivals::Take(DWORD bytes) {
    const BYTE* at = reinterpret_cast<const BYTE*>(buffer_.data());
    const BYTE* end = at + bytes;
    // Zero bytes, as reported when changes overflowed the buffer, adds nothing to the count.
    while (bytes && at + sizeof(FILE_NOTIFY_INFORMATION) <= end) {
        const auto* info = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(at);
        // FileNameLength is in bytes and the name has no terminator.
        const std::wstring name(info->FileName, info->FileNameLength / sizeof(wchar_t));
        // Deletions and old names of renames are not counted. The comparison ignores case.
        if ((info->Action == FILE_ACTION_ADDED || info->Action == FILE_ACTION_RENAMED_NEW_NAME) &&
            ::CompareStringOrdinal(name.c_str(), -1, name_.c_str(), -1, TRUE) == CSTR_EQUAL)
            ++count_;
        // A NextEntryOffset of 0 marks the last record.
        if (!info->NextEntryOffset) break;
        at += info->NextEntryOffset;
    }
}

int FileArrivals::Count(DWORD quietMs) {
    // Each signalled event is one completed read. The first wait that times out after quietMs ends
    // the loop.
    while (pending_ && ::WaitForSingleObject(event_.Get(), quietMs) == WAIT_OBJECT_0) {
        DWORD bytes = 0;
        // Cleared first, so after a failed read no read is outstanding and later calls return
        // count_ without waiting.
        pending_ = false;
        if (!::GetOverlappedResult(folder_.Get(), &overlapped_, &bytes, FALSE)) break;
        Take(bytes);
        if (!Listen()) break;
    }
    return count_;
}

}  // namespace testsupport
