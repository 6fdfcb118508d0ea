// Reflection of a dialog's child-control messages back to the control they
// concern, as the message number plus OCM__BASE (0x2000): the owner-draw
// messages, WM_COMMAND, WM_NOTIFY, the scroll and list-key messages,
// WM_PARENTNOTIFY and the WM_CTLCOLOR messages. Controls that draw or act on
// their own (ColorPickerButton) rely on it.
#pragma once

#include <windows.h>

// Sends msg to its child control as OCM_ msg when msg is one of the reflected
// messages and names a child of parent. True when it was sent; result holds
// the control's answer.
bool ReflectToChild(HWND parent, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) noexcept;
