/*
 * Reads and changes a dialog's controls through messages sent with a 5-second timeout, so a caller
 * on another thread gets a false result instead of blocking when the dialog's thread does not
 * answer. Each helper first looks up the control by id and fails, or returns placeholder text,
 * when it is missing. Link addresses are read one character per message.
 */
#include "DialogDriving.h"

#include <vector>

#include "ui/LinkControl.h"

namespace dialogtest {

namespace {
constexpr UINT kTimeoutMs = 5000;
}  // namespace

// *result is written only when the send succeeds. A null result discards the answer.
bool SendTo(HWND window, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    DWORD_PTR answer = 0;
    if (!::SendMessageTimeoutW(window, msg, wParam, lParam, SMTO_NORMAL, kTimeoutMs, &answer)) return false;
    if (result) *result = static_cast<LRESULT>(answer);
    return true;
}

std::wstring ControlText(HWND dialog, int id) {
    HWND control = ::GetDlgItem(dialog, id);
    LRESULT length = 0;
    // A missing or unanswering control gives the marker text "<no control>", which tells it apart
    // from an empty field.
    if (!control || !SendTo(control, WM_GETTEXTLENGTH, 0, 0, &length)) return L"<no control>";
    // length + 1 leaves room for the terminator. If WM_GETTEXT fails, the buffer stays all zeros
    // and the result is empty.
    std::vector<wchar_t> text(static_cast<size_t>(length) + 1, L'\0');
    SendTo(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    return text.data();
}

bool SetControlText(HWND dialog, int id, const std::wstring& text) {
    HWND control = ::GetDlgItem(dialog, id);
    return control && SendTo(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

bool Checked(HWND dialog, int id) {
    LRESULT state = BST_UNCHECKED;
    HWND control = ::GetDlgItem(dialog, id);
    // True only for BST_CHECKED. An indeterminate state counts as unchecked.
    return control && SendTo(control, BM_GETCHECK, 0, 0, &state) && state == BST_CHECKED;
}

bool Enabled(HWND dialog, int id) {
    HWND control = ::GetDlgItem(dialog, id);
    return control && ::IsWindowEnabled(control);
}

bool Click(HWND dialog, int id) {
    HWND control = ::GetDlgItem(dialog, id);
    return control && SendTo(control, BM_CLICK, 0, 0);
}

bool PostClick(HWND dialog, int id) {
    HWND control = ::GetDlgItem(dialog, id);
    // PostMessage returns at once, so the caller is not held while the button's handler runs its
    // own modal dialog.
    return control && ::PostMessageW(control, BM_CLICK, 0, 0);
}

bool CloseBox(HWND dialog) { return SendTo(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }

std::wstring LinkAddress(HWND dialog, int id) {
    HWND control = ::GetDlgItem(dialog, id);
    std::wstring address;
    LRESULT character = 0;
    // Each round asks for the character at index address.size(). The loop stops at a zero
    // character or at a failed send, so "abc" takes four messages.
    while (control && SendTo(control, LinkControl::kGetAddressCharMessage, address.size(), 0, &character) &&
           character != 0)
        address.push_back(static_cast<wchar_t>(character));
    return address;
}

}  // namespace dialogtest
