// Driving a modal dialog of the test's own (UI) thread from the watcher's
// thread: controls read and changed with sent messages, which the dialog's
// modal loop answers.
#pragma once

#include <windows.h>
#include <string>

namespace dialogtest {

std::wstring ControlText(HWND dialog, int id);
bool SetControlText(HWND dialog, int id, const std::wstring& text);
bool Checked(HWND dialog, int id);
bool Enabled(HWND dialog, int id);
// BM_CLICK on a button (waits until the click has been handled).
bool Click(HWND dialog, int id);
// BM_CLICK posted: for a button whose handler opens another modal dialog.
bool PostClick(HWND dialog, int id);
// The close box: WM_SYSCOMMAND SC_CLOSE.
bool CloseBox(HWND dialog);
// The address of a link control; empty for a plain static.
std::wstring LinkAddress(HWND dialog, int id);
// Sends a message to a control with a timeout; false when it did not answer.
bool SendTo(HWND window, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result = nullptr);

}  // namespace dialogtest
