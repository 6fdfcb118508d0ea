// Editing names of many items at once, most of them in one folder (the items
// of one drop): each folder is bound once for all of its items that follow
// one another, not once per item, so naming thousands of items costs little
// more than reading their names.
#pragma once

#include <windows.h>
#include <shlobj.h>
#include <string>

#include "model/ShellPidl.h"
#include "support/ComPtr.h"

class SiblingNames {
public:
    SiblingNames() noexcept = default;
    SiblingNames(const SiblingNames&) = delete;
    SiblingNames& operator=(const SiblingNames&) = delete;

    // What ShellPidl::EditingName gives for item (an absolute list): empty
    // when item is null or the shell gives no name.
    std::wstring EditingName(LPCITEMIDLIST item) noexcept;

private:
    // Whether the folder bound last is the one that holds item.
    bool HoldsFolderOf(LPCITEMIDLIST item) const noexcept;

    ShellPidl folderList_;  // absolute list of the folder bound last
    ComPtr<IShellFolder> folder_;
};
