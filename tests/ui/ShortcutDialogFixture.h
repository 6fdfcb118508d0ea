// An item on a bar-like list box, the files the item dialog reads and
// writes, and the owner it reports to, for the item dialog tests.
#pragma once

#include <windows.h>
#include <memory>
#include <string>

#include "model/BarItem.h"
#include "model/BarSettings.h"
#include "support/AppDataFolder.h"
#include "support/GdiplusSession.h"
#include "support/Handles.h"
#include "ui/ShortcutDialogOwner.h"

namespace dialogtest {

// Finds the item among the list's rows, counts repaints and writes the items
// file of the list, as the band does.
class RecordingOwner : public ShortcutDialogOwner {
public:
    explicit RecordingOwner(HWND list) : list_(list) {}
    BarItem* FindItem(UINT64 identity) override;
    void RepaintBar() override;
    void SaveItems() override;
    int repaints = 0;
    int saves = 0;

private:
    HWND list_;
};

// GDI+ started, an empty application-data folder, a scratch folder with
// picture files, and a list box whose one row is the item under test.
class ShortcutDialogFixture {
public:
    ShortcutDialogFixture();
    ~ShortcutDialogFixture();
    bool Ready() const;

    // Puts an item on the list: the Windows folder, named "Windows", with a
    // custom image from imageFile (none when empty).
    BarItem& AddItem(const std::wstring& imageFile = std::wstring());
    HWND List() const { return list_.Get(); }
    RecordingOwner& Owner() { return owner_; }

    // A 24 x 16 opaque red bitmap file, and the test icon under a capitalised name.
    std::wstring RedBitmapFile() const { return folder_ + L"\\red.bmp"; }
    std::wstring CapitalIconFile() const { return folder_ + L"\\PICTURE.ICO"; }
    std::wstring ItemsFileText() const;

private:
    GdiplusSession gdiplus_;
    testsupport::ScopedAppDataFolder appData_;
    std::wstring folder_;
    UniqueHWnd parent_;
    UniqueHWnd list_;
    BarSettings settings_;
    RecordingOwner owner_{nullptr};
};

// Sizes of a GDI bitmap; {0, 0} for none.
SIZE BitmapSize(HBITMAP bitmap);

}  // namespace dialogtest
