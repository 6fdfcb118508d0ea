// A folder of sample targets under %TEMP% for icon tests: files of a few
// types and a subfolder, removed with the object.
#pragma once

#include <windows.h>
#include <string>
#include <vector>

#include "model/ShellPidl.h"
#include "support/Handles.h"

class SampleTargets {
public:
    // count files named "file <n>.<extension>", extensions taken in turn.
    SampleTargets(const wchar_t* tag, int count, const std::vector<std::wstring>& extensions) {
        wchar_t temp[MAX_PATH] = L"";
        ::GetTempPathW(MAX_PATH, temp);
        // The process id keeps concurrent test programs apart: tag L"icons" in process 1234 gives
        // <temp>navitrel-icons-1234, with no backslash added because GetTempPathW's result already
        // ends in one.
        folder_ = std::wstring(temp) + L"navitrel-" + tag + L"-" + std::to_wstring(::GetCurrentProcessId());
        ::CreateDirectoryW(folder_.c_str(), nullptr);
        subfolder_ = folder_ + L"\\folder";
        ::CreateDirectoryW(subfolder_.c_str(), nullptr);
        // Extensions repeat in turn: count 5 with {txt, png} gives file 0.txt, file 1.png, file
        // 2.txt, file 3.png, file 4.txt; extensions must not be empty when count is above zero.
        for (int i = 0; i < count; ++i) {
            const std::wstring path = folder_ + L"\\file " + std::to_wstring(i) + L"." +
                                      extensions[size_t(i) % extensions.size()];
            UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
            // Only files that were created are listed, so Files() may hold fewer than count paths,
            // and the destructor deletes just these.
            if (file) files_.push_back(path);
        }
    }
    // Files go first and the subfolder before its parent, because RemoveDirectoryW removes only
    // empty folders.
    ~SampleTargets() {
        for (const std::wstring& path : files_) ::DeleteFileW(path.c_str());
        ::RemoveDirectoryW(subfolder_.c_str());
        ::RemoveDirectoryW(folder_.c_str());
    }
    const std::vector<std::wstring>& Files() const { return files_; }
    const std::wstring& Subfolder() const { return subfolder_; }

    static ShellPidl Parse(const std::wstring& path) {
        ShellPidl list;
        list.ParsePath(path.c_str());
        return list;
    }

private:
    std::wstring folder_;
    std::wstring subfolder_;
    std::vector<std::wstring> files_;
};
