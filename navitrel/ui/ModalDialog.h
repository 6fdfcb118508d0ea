// The modal-dialog pattern shared by navitrel's dialogs: a template of the
// module shown with DialogBoxParamW, a dialog procedure that finds its object,
// dispatch by message and control ID, and the result codes.
#pragma once

#include <windows.h>

class ModalDialog {
public:
    ModalDialog(const ModalDialog&) = delete;
    ModalDialog& operator=(const ModalDialog&) = delete;

    // Shows the dialog modally, owned by parent. Returns what the dialog ended
    // with (1 OK, 2 Cancel, 0 close box) or -1 when the dialog window cannot
    // be set up; the thread's last error is then ERROR_OUTOFMEMORY.
    INT_PTR ShowModal(HWND parent) noexcept;

protected:
    explicit ModalDialog(int templateId) noexcept : templateId_(templateId) {}
    virtual ~ModalDialog() = default;

    HWND Hwnd() const noexcept { return hwnd_; }
    HWND Item(int id) const noexcept { return ::GetDlgItem(hwnd_, id); }
    void End(INT_PTR result) noexcept { ::EndDialog(hwnd_, result); }

    // WM_INITDIALOG: TRUE lets the system set the focus.
    virtual BOOL OnInitDialog() = 0;
    // WM_COMMAND by control ID alone, whatever the notification.
    virtual void OnCommand(int id) = 0;
    // WM_CLOSE (the close box): ends with 0.
    virtual void OnClose() { End(0); }
    // Any other message; true when handled (result is then the procedure's answer).
    virtual bool OnOtherMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR& result);
    // WM_DESTROY: the dialog window goes; release what the dialog showed.
    virtual void OnDestroy() {}

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    INT_PTR Dispatch(UINT msg, WPARAM wParam, LPARAM lParam);

    int templateId_;
    HWND hwnd_ = nullptr;
};
