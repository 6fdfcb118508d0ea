// Counts how often a file of one name arrives in a folder: made there, or
// renamed onto that name (how a save replaces a file whole). It watches from
// its construction on.
//
//   FileArrivals saves(folder, L"Navitrel - Items.xml");
//   ...                                     // a change the bar saves
//   EXPECT_EQ(saves.Count(1000), 1);
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "support/Handles.h"

namespace testsupport {

class FileArrivals {
public:
    FileArrivals(const std::wstring& folder, const std::wstring& name);
    ~FileArrivals();
    FileArrivals(const FileArrivals&) = delete;
    FileArrivals& operator=(const FileArrivals&) = delete;

    bool Watching() const { return pending_; }
    // The arrivals so far, after quietMs without any change in the folder
    // (a write still under way is waited for).
    int Count(DWORD quietMs);

private:
    bool Listen();
    void Take(DWORD bytes);

    std::wstring name_;
    UniqueFileHandle folder_;
    UniqueKernelHandle event_;
    OVERLAPPED overlapped_{};
    std::vector<DWORD> buffer_;
    bool pending_ = false;
    int count_ = 0;
};

}  // namespace testsupport
