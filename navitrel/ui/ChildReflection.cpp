/*
 * Finds the child control that a parent's message concerns and sends it the same message again as
 * OCM__BASE plus its number. The child's answer is handed back to the caller.
 */
#include "ui/ChildReflection.h"

#include <olectl.h>

namespace {
// The child control that msg concerns, or null.
HWND ChildOf(HWND parent, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
    switch (msg) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
        return reinterpret_cast<HWND>(lParam);
    case WM_NOTIFY:
        return lParam ? reinterpret_cast<const NMHDR*>(lParam)->hwndFrom : nullptr;
    case WM_DRAWITEM:
        // For the owner-draw messages, wParam is the control ID and zero when a menu item is
        // concerned, which gets no reflection.
        return wParam ? reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem : nullptr;
    case WM_DELETEITEM:
        return wParam ? reinterpret_cast<const DELETEITEMSTRUCT*>(lParam)->hwndItem : nullptr;
    case WM_COMPAREITEM:
        return wParam ? reinterpret_cast<const COMPAREITEMSTRUCT*>(lParam)->hwndItem : nullptr;
    case WM_MEASUREITEM:
        // MEASUREITEMSTRUCT carries no window handle, so the child is looked up by its ID.
        return wParam ? ::GetDlgItem(parent, reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam)->CtlID)
                      : nullptr;
    case WM_PARENTNOTIFY:
        switch (LOWORD(wParam)) {
        case WM_CREATE:
        case WM_DESTROY:
            return reinterpret_cast<HWND>(lParam);
        default:
            return ::GetDlgItem(parent, HIWORD(wParam));
        }
    default:
        return nullptr;
    }
}
}  // namespace

bool ReflectToChild(HWND parent, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) noexcept {
    HWND child = ChildOf(parent, msg, wParam, lParam);
    // Only direct children get the message. WM_CTLCOLORDLG, for one, names the dialog itself in
    // lParam and is dropped here.
    if (!child || child == parent || ::GetParent(child) != parent) return false;
    result = ::SendMessageW(child, OCM__BASE + msg, wParam, lParam);
    return true;
}
