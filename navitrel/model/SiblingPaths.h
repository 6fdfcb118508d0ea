// Paths parsed into ID lists many at once, most of them in one folder (the
// stored paths of a bar's file): the folder of the last path is kept bound,
// and a path in that folder is parsed by the folder alone instead of from
// the desktop down, which costs the shell one step instead of one a level.
// The lists are those ShellPidl::ParsePath gives; a path that is not a plain
// one on a drive (a share, a shell folder's name, dots) is parsed as it does.
#pragma once

#include <windows.h>
#include <shlobj.h>
#include <string>

#include "model/SharedPidl.h"
#include "model/ShellPidl.h"
#include "support/ComPtr.h"

class SiblingPaths {
public:
    SiblingPaths() noexcept = default;
    SiblingPaths(const SiblingPaths&) = delete;
    SiblingPaths& operator=(const SiblingPaths&) = delete;

    // What SharedPidl::Parse gives for path: empty when it does not parse.
    SharedPidl Parse(const wchar_t* path) noexcept;
    // Lets the bound folder go (on the thread that bound it, before its
    // apartment ends); the next path binds its folder again.
    void Forget() noexcept;

private:
    // Binds the folder at folderPath (ending in a backslash); false when it does not parse.
    bool BindFolder(const std::wstring& folderPath) noexcept;

    std::wstring folderPath_;  // of the folder bound last, with its backslash
    ShellPidl folderList_;     // its absolute list
    ComPtr<IShellFolder> folder_;
};
