/*
 * Answers a screen reader's questions about the bar's list box: its name, row count, each row's
 * role, name, state and screen rectangle, the selection, and opening a row. Geometry and selection
 * come from the list box through LB_ messages, while a row's kind and name come from the item
 * list, so both must index the same rows.
 */
#include "bar/BarAccessible.h"

#include "bar/BarWindow.h"
#include "model/ItemList.h"

HWND BarAccessible::ListWindow() const noexcept { return bar_.BarHwnd(); }

std::wstring BarAccessible::ListName() const {
    const wchar_t* caption = bar_.Settings().TitleBarCaption;
    // An empty caption falls back to kUnnamedList.
    return caption[0] ? std::wstring(caption) : std::wstring(kUnnamedList);
}

int BarAccessible::EntryCount() const noexcept {
    return bar_.Items().Count();
}

bool BarAccessible::Entry(int index, AccessibleEntry& out) const {
    const HWND list = ListWindow();
    RECT rect{};
    // A negative index, or one the list box rejects, gives false with out untouched.
    if (index < 0 || ::SendMessageW(list, LB_GETITEMRECT, WPARAM(index), LPARAM(&rect)) == LB_ERR) return false;
    RECT client{};
    ::GetClientRect(list, &client);
    RECT shown{};
    // Only a row wholly outside the client area counts as offscreen; a partly shown row does not.
    const bool onScreen = ::IntersectRect(&shown, &rect, &client) != FALSE;
    ::MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    out = AccessibleEntry();
    out.screen = rect;
    if (bar_.Items().IsSeparator(index)) {
        out.role = ROLE_SYSTEM_SEPARATOR;
        if (!onScreen) out.state |= STATE_SYSTEM_OFFSCREEN;
        return true;
    }
    if (bar_.Items().IsSpacer(index)) {
        // A spacer carries no name, no action and no other state.
        out.state = STATE_SYSTEM_INVISIBLE;
        return true;
    }
    if (const BarItem* item = bar_.Items().At(index)) out.name = item->name;
    out.state = STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE;
    if (!onScreen) out.state |= STATE_SYSTEM_OFFSCREEN;
    if (SelectedEntry() == index) {
        out.state |= STATE_SYSTEM_SELECTED;
        if (HasFocus()) out.state |= STATE_SYSTEM_FOCUSED;
    }
    out.defaultAction = kOpenAction;
    return true;
}

int BarAccessible::FocusedEntry() const noexcept { return SelectedEntry(); }

int BarAccessible::SelectedEntry() const noexcept {
    const LRESULT selected = ::SendMessageW(ListWindow(), LB_GETCURSEL, 0, 0);
    // No selection gives -1.
    return selected == LB_ERR ? -1 : static_cast<int>(selected);
}

bool BarAccessible::DoDefaultAction(int index) noexcept {
    const HWND list = ListWindow();
    // Anything but a shortcut row gives false.
    if (!bar_.Items().IsShortcut(index)) return false;
    return ::PostMessageW(list, BarWindow::kOpenRowMessage, WPARAM(index), 0) != FALSE;
}
