// One page of the options sheet: a dialog template of the module, a tab title
// from its string table, and a dialog procedure that hands the page's own
// messages to the page object. Every property-sheet notification is answered
// with 0 (accept activation, allow leaving, apply done, allow cancelling);
// messages the page leaves alone are reflected to the child control they
// concern (ChildReflection.h).
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <string>

class OptionsPage {
public:
    OptionsPage(const OptionsPage&) = delete;
    OptionsPage& operator=(const OptionsPage&) = delete;
    virtual ~OptionsPage() = default;

    // The page handle for the sheet (CreatePropertySheetPageW); null when it
    // cannot be made.
    HPROPSHEETPAGE CreatePage() noexcept;
    HWND Hwnd() const noexcept { return hwnd_; }

protected:
    OptionsPage(UINT templateId, UINT titleId) noexcept : templateId_(templateId), titleId_(titleId) {}

    // WM_INITDIALOG: fills the controls; the result is the message's answer.
    virtual BOOL OnInitDialog() = 0;
    // WM_COMMAND from a control of the page; true when handled.
    virtual bool OnCommand(int id, int code, HWND control) = 0;
    // WM_NOTIFY from a control of the page (not the sheet's own notifications).
    virtual bool OnNotify(const NMHDR& header) = 0;
    // WM_HSCROLL from a trackbar of the page.
    virtual bool OnHScroll(HWND control) { (void)control; return false; }
    // WM_CTLCOLORSTATIC: a brush to answer with, or null for default handling.
    virtual HBRUSH OnCtlColorStatic(HDC dc, HWND control) { (void)dc; (void)control; return nullptr; }

    HWND Item(int id) const noexcept { return ::GetDlgItem(hwnd_, id); }
    bool IsChecked(int id) const noexcept { return ::IsDlgButtonChecked(hwnd_, id) == BST_CHECKED; }
    void Check(int id, bool checked) const noexcept {
        ::CheckDlgButton(hwnd_, id, checked ? BST_CHECKED : BST_UNCHECKED);
    }
    void Enable(int id, bool enabled) const noexcept { ::EnableWindow(Item(id), enabled ? TRUE : FALSE); }
    // A string of the module's string table (empty when missing).
    static std::wstring LoadText(UINT id);
    // Puts a number into a static control as "%d", or "%d%%" with percent.
    void ShowNumber(int id, int value, bool percent = false) const;

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static UINT CALLBACK PageCallback(HWND hwnd, UINT msg, PROPSHEETPAGEW* page);
    INT_PTR HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);

    UINT templateId_;
    UINT titleId_;
    std::wstring title_;
    HWND hwnd_ = nullptr;
};
