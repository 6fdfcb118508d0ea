// A folder window hosting a band made in this process, with a folder of real
// files and sub-folders to drop, and data objects the shell makes for them.
#pragma once

#include <windows.h>
#include <shobjidl.h>
#include <string>
#include <vector>

#include "BandTesting.h"
#include "FolderWindow.h"
#include "support/ComPtr.h"
#include "support/TestSupport.h"

namespace bandtest {

class DropFixture {
public:
    DropFixture();
    ~DropFixture();
    bool Ready() const { return ready_; }

    HWND Bar() const { return bar_; }
    BandObject& Band() const { return band_.Object(); }
    IDropTarget* Target() const { return target_.Get(); }
    host::FolderWindow& Folder() { return folder_; }

    // Full path of a name in the test folder.
    std::wstring PathOf(const std::wstring& name) const { return root_ + L"\\" + name; }
    // The shell's data object ("Shell IDList Array" among its formats) for
    // names in the test folder, in that order.
    ComPtr<IDataObject> DataFor(const std::vector<std::wstring>& names) const;

    // Empties the bar, then adds a shortcut row per path ("-" adds a separator).
    void SetRows(const std::vector<std::wstring>& paths);
    // Parsing names of the rows' targets; "SEPARATOR" for separators.
    std::vector<std::wstring> RowTargets() const;
    // A screen point in row index, at fraction (0..1) of its height from its top.
    POINTL PointInRow(int index, double fraction) const;
    // A screen point below the last row.
    POINTL PointBelowRows() const;

private:
    testsupport::ScopedAppDataFolder appData_;
    LocalBand band_;
    host::FolderWindow folder_;
    HWND bar_ = nullptr;
    ComPtr<IDropTarget> target_;
    std::wstring root_;
    bool ready_ = false;
};

// Files and folders the fixture makes in its folder.
extern const wchar_t* const kDropFiles[3];    // "one.txt", "two.txt", "three.txt"
extern const wchar_t* const kDropFolders[2];  // "Inbox", "Outbox"

}  // namespace bandtest
