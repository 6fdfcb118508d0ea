/*
 * Runs the main form's message loop, handling Tab navigation and the form's key preview before
 * normal dispatch.
 */
#include "Application.h"

#include "TForm1.h"

namespace powerdusk {

int Application::Run(TForm1& mainForm) {
    MSG message{};
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) ProcessMessage(mainForm, message);
    return static_cast<int>(message.wParam);
}

void Application::ProcessMessage(TForm1& mainForm, const MSG& message) {
    // Tab is taken before TranslateMessage, so no WM_CHAR is made for it. Holding Shift, which
    // sets the high bit of GetKeyState, moves to the previous control.
    if (message.message == WM_KEYDOWN && message.wParam == VK_TAB &&
        mainForm.Contains(message.hwnd)) {
        mainForm.SelectNextControl(::GetKeyState(VK_SHIFT) < 0);
        return;
    }
    ::TranslateMessage(&message);
    if (message.message == WM_CHAR && mainForm.KeyPreview() && mainForm.Contains(message.hwnd)) {
        mainForm.FormKeyPress(static_cast<wchar_t>(message.wParam));
        // The key may have closed the form; its control then gets nothing more.
        if (!mainForm.Contains(message.hwnd)) return;
    }
    ::DispatchMessageW(&message);
}

}  // namespace powerdusk
