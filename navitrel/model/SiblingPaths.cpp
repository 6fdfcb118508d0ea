#include "model/SiblingPaths.h"

#include <cwchar>
#include <new>

namespace {

// Length of the folder part of a plain path on a drive ("C:\dir\name"),
// backslash included; 0 for any other path or one without a plain last name.
size_t FolderLength(const wchar_t* path) noexcept {
    const size_t length = std::wcslen(path);
    if (length < 4 || !iswalpha(path[0]) || path[1] != L':' || path[2] != L'\\') return 0;
    // No forward slashes, wildcards, streams or doubled backslashes: the
    // shell makes of those what the desktop's parse knows.
    if (std::wcspbrk(path + 3, L"/:*?\"<>|") || std::wcsstr(path, L"\\\\")) return 0;
    const wchar_t* last = std::wcsrchr(path, L'\\');
    const wchar_t* name = last + 1;
    if (!*name || std::wcscmp(name, L".") == 0 || std::wcscmp(name, L"..") == 0) return 0;
    if (std::wcsstr(path, L"\\.\\") || std::wcsstr(path, L"\\..\\")) return 0;
    return size_t(name - path);
}

}  // namespace

void SiblingPaths::Forget() noexcept {
    folder_.Reset();
    folderList_.Attach(nullptr);
    folderPath_.clear();
}

bool SiblingPaths::BindFolder(const std::wstring& folderPath) noexcept {
    Forget();
    if (!folderList_.ParsePath(folderPath.c_str())) return false;
    ComPtr<IShellFolder> desktop;
    if (FAILED(::SHGetDesktopFolder(desktop.Put())) ||
        FAILED(desktop->BindToObject(folderList_.Get(), nullptr, IID_IShellFolder, folder_.PutVoid())) || !folder_) {
        Forget();
        return false;
    }
    try {
        folderPath_ = folderPath;
    } catch (...) {
        Forget();
        return false;
    }
    return true;
}

SharedPidl SiblingPaths::Parse(const wchar_t* path) noexcept {
    if (!path) return SharedPidl();
    const size_t folderLength = FolderLength(path);
    if (folderLength == 0) return SharedPidl::Parse(path);
    try {
        const std::wstring folderPath(path, folderLength);
        const bool bound = folder_ && ::CompareStringOrdinal(folderPath.c_str(), int(folderPath.size()),
                                                             folderPath_.c_str(), int(folderPath_.size()), TRUE) ==
                                          CSTR_EQUAL;
        if (!bound && !BindFolder(folderPath)) return SharedPidl::Parse(path);
        // ParseDisplayName wants a writable string.
        std::wstring name(path + folderLength);
        LPITEMIDLIST child = nullptr;
        if (FAILED(folder_->ParseDisplayName(nullptr, nullptr, &name[0], nullptr, &child, nullptr)) || !child) {
            FreeShellMemory(child);
            // Whatever the folder alone would not parse, the desktop's parse decides.
            return SharedPidl::Parse(path);
        }
        LPITEMIDLIST whole = ::ILCombine(folderList_.Get(), child);
        FreeShellMemory(child);
        if (!whole) return SharedPidl();
        return SharedPidl::Adopt(whole);
    } catch (...) {
        return SharedPidl();  // memory is short
    }
}
