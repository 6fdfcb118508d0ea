/*
 * Runs a dialog template modally, with a ModalDialog object behind it. ShowModal passes the object
 * pointer through DialogBoxParamW, and DialogProc stores it in DWLP_USER on WM_INITDIALOG. Each
 * later message goes through Dispatch to the virtual handlers, wrapped in GuardedEntry with a
 * fallback answer. On WM_DESTROY the stored pointer is cleared.
 */
#include "ui/ModalDialog.h"

#include "support/EntryFirewall.h"
#include "support/Module.h"

INT_PTR ModalDialog::ShowModal(HWND parent) noexcept {
    const INT_PTR result = ::DialogBoxParamW(ModuleInstance(), MAKEINTRESOURCEW(templateId_), parent,
                                             &ModalDialog::DialogProc, reinterpret_cast<LPARAM>(this));
    // Once the dialog has ended its window is gone, so Hwnd() no longer returns it.
    hwnd_ = nullptr;
    if (result == -1) ::SetLastError(ERROR_OUTOFMEMORY);
    return result;
}

bool ModalDialog::OnOtherMessage(UINT, WPARAM, LPARAM, INT_PTR&) { return false; }

INT_PTR CALLBACK ModalDialog::DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Messages that arrive before WM_INITDIALOG find no pointer and are answered FALSE below.
    auto* self = reinterpret_cast<ModalDialog*>(::GetWindowLongPtrW(hwnd, DWLP_USER));
    if (msg == WM_INITDIALOG) {
        self = reinterpret_cast<ModalDialog*>(lParam);
        self->hwnd_ = hwnd;
        ::SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    }
    if (!self) return FALSE;
    return GuardedEntry([&] { return self->Dispatch(msg, wParam, lParam); },
                        [&]() -> INT_PTR {
                            // A dialog that cannot be set up ends at once, as if it could not be made.
                            if (msg == WM_INITDIALOG) ::EndDialog(hwnd, -1);
                            return FALSE;
                        });
}

INT_PTR ModalDialog::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: return OnInitDialog();
    // WM_COMMAND is answered TRUE whether or not OnCommand acted.
    case WM_COMMAND: OnCommand(LOWORD(wParam)); return TRUE;
    case WM_CLOSE: OnClose(); return TRUE;
    case WM_DESTROY:
        OnDestroy();
        ::SetWindowLongPtrW(hwnd_, DWLP_USER, 0);
        return FALSE;
    default: {
        INT_PTR result = FALSE;
        return OnOtherMessage(msg, wParam, lParam, result) ? result : FALSE;
    }
    }
}
