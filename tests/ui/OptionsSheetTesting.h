// The options sheet opened from a band hosted in a folder window, and the
// moves a user makes on it, made from a second thread while the band's thread
// runs the sheet's modal loop.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "BandTesting.h"
#include "FolderWindow.h"
#include "support/TestSupport.h"

namespace uitest {

// The sheet as the second thread sees it.
class SheetDriver {
public:
    SheetDriver(HWND sheet) : sheet_(sheet) {}
    HWND Sheet() const { return sheet_; }
    // Selects the tab and returns its page.
    HWND Page(int index) const;
    HWND Control(int page, int id) const { return ::GetDlgItem(Page(page), id); }

    // A click on a button, check box or radio button of a page.
    void Click(int page, int id) const;
    // Text typed into an edit (it tells its page with EN_CHANGE).
    void Type(int page, int id, const wchar_t* text) const;
    // A choice in a drop-down list (CBN_SELCHANGE to the page).
    void Choose(int page, int id, int position) const;
    // The trackbar's thumb moved to position (TB_THUMBPOSITION to the page).
    void Slide(int page, int id, int position) const;
    // Opens a colour button's palette and presses keys there, then Enter.
    void PickColor(int page, int id, const std::vector<WPARAM>& keys) const;
    std::wstring Text(int page, int id) const;
    bool Enabled(int page, int id) const { return ::IsWindowEnabled(Control(page, id)) != FALSE; }
    bool Checked(int page, int id) const;

    // Ends the sheet with Done, or with its close box.
    void Done() const;
    void CloseBox() const;

private:
    HWND sheet_;
};

// Keys that pick a colour of the palette, wherever it opens (on the button's
// colour): Home reaches the default entry, Right from there the first cell
// ("Black").
std::vector<WPARAM> KeysForCell(int cell);
std::vector<WPARAM> KeysForDefault();

// A folder window with a band made in this process, and its options sheet.
class OptionsSheetFixture {
public:
    OptionsSheetFixture();
    ~OptionsSheetFixture();
    bool Ready() const { return ready_; }
    BandObject& Band() { return band_.Object(); }
    HWND Bar() const { return bar_; }
    const testsupport::ScopedAppDataFolder& AppData() const { return appData_; }
    // The folder window hosting the bar, and its bar frame (title area, close button).
    host::FolderWindow& Folder() { return folder_; }

    // Opens the sheet with the band's own operation; driver runs on a second
    // thread with the sheet once it is up and must end it.
    void RunSheet(const std::function<void(SheetDriver&)>& driver);

private:
    testsupport::ScopedAppDataFolder appData_;
    bandtest::LocalBand band_;
    host::FolderWindow folder_;
    HWND bar_ = nullptr;
    bool ready_ = false;
};

}  // namespace uitest
