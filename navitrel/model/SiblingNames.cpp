#include "model/SiblingNames.h"

#include <cstring>

namespace {

// Bytes of item without its last identifier: the list of its folder.
UINT FolderBytes(LPCITEMIDLIST item) noexcept {
    LPCITEMIDLIST last = ::ILFindLastID(item);
    return UINT(reinterpret_cast<const BYTE*>(last) - reinterpret_cast<const BYTE*>(item));
}

}  // namespace

bool SiblingNames::HoldsFolderOf(LPCITEMIDLIST item) const noexcept {
    if (!folder_ || folderList_.Empty()) return false;
    const UINT bytes = FolderBytes(item);
    return PidlSize(folderList_.Get()) == bytes && std::memcmp(folderList_.Get(), item, bytes) == 0;
}

std::wstring SiblingNames::EditingName(LPCITEMIDLIST item) noexcept {
    if (!item) return std::wstring();
    if (!HoldsFolderOf(item)) {
        folder_.Reset();
        folderList_.Attach(nullptr);
        LPCITEMIDLIST last = nullptr;
        if (FAILED(::SHBindToParent(item, IID_IShellFolder, folder_.PutVoid(), &last)) || !folder_) {
            folder_.Reset();
            return std::wstring();
        }
        // The folder's list: a copy of item up to its last identifier.
        // (An item one identifier long is the desktop's: its folder's list is empty.)
        if (LPITEMIDLIST copy = ::ILClone(item)) {
            ::ILRemoveLastID(copy);
            folderList_.Attach(copy);
        }
    }
    STRRET name{};
    LPCITEMIDLIST last = ::ILFindLastID(item);
    if (FAILED(folder_->GetDisplayNameOf(last, SHGDN_FOREDITING, &name))) return std::wstring();
    return DisplayNameFromStrRet(name, last);
}
