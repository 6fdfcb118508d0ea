/*
 * Drives the options sheet from a second thread while the band's thread runs the sheet's modal
 * loop. RunSheet opens the sheet through DriveModal with the band's OpenOptions, waits for a
 * dialog-class window on that UI thread, and hands it to the test's driver in a SheetDriver. Each
 * SheetDriver action first selects a page by index, then acts on one of its controls. For lists
 * and trackbars it also sends the page the notification a real control would raise, because
 * setting the value by message raises none. Done and CloseBox post their message so the loop ends
 * on its own thread, then wait for the sheet to go.
 */
#include "OptionsSheetTesting.h"

#include <gtest/gtest.h>

#include "UiTesting.h"
#include "ui/ColorPalette.h"

using testsupport::kBandClsid;

namespace uitest {

// Every action reselects its page by index, so any call can change the visible tab.
HWND SheetDriver::Page(int index) const {
    ::SendMessageW(sheet_, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
    return reinterpret_cast<HWND>(::SendMessageW(sheet_, PSM_GETCURRENTPAGEHWND, 0, 0));
}

void SheetDriver::Click(int page, int id) const { ::SendMessageW(Control(page, id), BM_CLICK, 0, 0); }

void SheetDriver::Type(int page, int id, const wchar_t* text) const {
    ::SendMessageW(Control(page, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

// CB_SETCURSEL raises no CBN_SELCHANGE, so the page is sent that notification by hand, with the
// list as lParam.
void SheetDriver::Choose(int page, int id, int position) const {
    HWND pageWindow = Page(page);
    HWND list = ::GetDlgItem(pageWindow, id);
    ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
    ::SendMessageW(pageWindow, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

// TBM_SETPOS with TRUE redraws the thumb but sends no WM_HSCROLL. The page therefore gets
// TB_THUMBPOSITION, with the position in the high word, and then TB_ENDTRACK, as at the end of a
// drag.
void SheetDriver::Slide(int page, int id, int position) const {
    HWND pageWindow = Page(page);
    HWND bar = ::GetDlgItem(pageWindow, id);
    ::SendMessageW(bar, TBM_SETPOS, TRUE, position);
    ::SendMessageW(pageWindow, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position), reinterpret_cast<LPARAM>(bar));
    ::SendMessageW(pageWindow, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(bar));
}

// The click is posted, so this thread is not held while the button handles it and can look for the
// palette on the UI thread.
void SheetDriver::PickColor(int page, int id, const std::vector<WPARAM>& keys) const {
    HWND button = Control(page, id);
    ::SetCursorPos(0, 0);
    ::PostMessageW(button, BM_CLICK, 0, 0);
    const DWORD ui = ::GetWindowThreadProcessId(button, nullptr);
    // The palette is found among the UI thread's windows by its class name.
    HWND palette = WaitForThreadWindow(ui, ColorPalette::kClassName);
    if (!palette) {
        ADD_FAILURE() << "no palette";
        return;
    }
    // The given keys are followed by Enter, which accepts the entry they reach; the test then
    // expects the palette to close.
    for (WPARAM key : keys) PostKey(palette, key);
    PostKey(palette, VK_RETURN);
    EXPECT_TRUE(WaitUntilGone(palette));
    ::SendMessageW(button, WM_NULL, 0, 0);  // the pick's notifications are handled
}

std::wstring SheetDriver::Text(int page, int id) const { return TextOf(Control(page, id)); }

bool SheetDriver::Checked(int page, int id) const {
    return ::SendMessageW(Control(page, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Posted because this click ends the modal loop on the UI thread; WaitUntilGone holds this thread
// until the sheet is destroyed.
void SheetDriver::Done() const {
    ::PostMessageW(::GetDlgItem(sheet_, IDOK), BM_CLICK, 0, 0);
    WaitUntilGone(sheet_);
}

void SheetDriver::CloseBox() const {
    ::PostMessageW(sheet_, WM_SYSCOMMAND, SC_CLOSE, 0);
    WaitUntilGone(sheet_);
}

std::vector<WPARAM> KeysForDefault() { return {VK_HOME}; }

// Cells count from zero after the default entry: KeysForCell(0) gives Home, Right, and
// KeysForCell(2) gives Home followed by three Rights.
std::vector<WPARAM> KeysForCell(int cell) {
    std::vector<WPARAM> keys{VK_HOME};
    for (int i = 0; i <= cell; ++i) keys.push_back(VK_RIGHT);
    return keys;
}

// Each failed step returns early with ready_ still false; only the last line can set it.
OptionsSheetFixture::OptionsSheetFixture() {
    if (!appData_.Ready() || !band_.Made()) return;
    host::FolderWindowOptions options;
    options.loadHelperObjects = false;
    if (!folder_.Open(options)) return;
    if (folder_.HostBand(band_.Unknown(), kBandClsid) != S_OK) return;
    bar_ = band_->BarHwnd();
    // Ready also needs the folder window painted within 5000 ms, not just a live bar window.
    ready_ = ::IsWindow(bar_) && host::WaitUntilPainted(folder_.Window(), 5000);
}

OptionsSheetFixture::~OptionsSheetFixture() { folder_.Close(); }

void OptionsSheetFixture::RunSheet(const std::function<void(SheetDriver&)>& driver) {
    // The first callable opens the sheet on the band's thread and blocks in its modal loop; the
    // second runs on the other thread with that thread's id.
    DriveModal([&] { band_->OpenOptions(); },
               [&](DWORD ui) {
                   // "#32770" is the standard dialog class, which the property sheet window uses.
                   HWND sheet = WaitForThreadWindow(ui, L"#32770");
                   if (!sheet) {
                       ADD_FAILURE() << "no options sheet";
                       return;
                   }
                   SheetDriver sheetDriver(sheet);
                   driver(sheetDriver);
                   // The driver must end the sheet. If it is still open, the failure is recorded
                   // and the sheet is closed, so the modal call returns and DriveModal can finish.
                   if (::IsWindow(sheet)) {
                       ADD_FAILURE() << "the sheet was left open";
                       sheetDriver.CloseBox();
                   }
               });
}

}  // namespace uitest
