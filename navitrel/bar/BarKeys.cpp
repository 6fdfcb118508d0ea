// The bar's keys, once it has the keyboard focus (a click, Tab or F6 through
// the host, or the dock when it is activated):
//   Up, Down, Home, End, Page Up, Page Down   move between shortcut rows (separators are passed by)
//   a typed name                              selects the next shortcut whose name starts with it
//   Enter                                     opens the selected shortcut
//   Delete                                    removes it from the bar
//   F2                                        opens its item dialog
//   Ctrl+Shift+Up, Ctrl+Shift+Down            move it one place (as a drag does)
//   Escape                                    hands the keyboard back to the host's window
// Shift+F10 and the menu key reach the list box, whose default handling asks
// for the context menu at no point (WM_CONTEXTMENU with -1, -1): the menu of
// the selected row opens at that row (BarContextMenu.cpp). Removing and moving
// follow the internal lock as dragging does.
#include "bar/BarWindow.h"

#include <algorithm>

#include "model/ItemList.h"
#include "support/AccessibleList.h"

namespace {

// Keys typed within this time make one name to look for.
constexpr DWORD kTypeAheadPauseMs = 1000;

bool KeyDown(int key) noexcept { return ::GetKeyState(key) < 0; }

bool NameStartsWith(const std::wstring& name, const std::wstring& prefix) noexcept {
    if (prefix.empty() || name.size() < prefix.size()) return false;
    return ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, name.c_str(), static_cast<int>(prefix.size()),
                            prefix.c_str(), static_cast<int>(prefix.size())) == CSTR_EQUAL;
}

}  // namespace

int BarWindow::SelectedRow() const noexcept {
    const LRESULT selected = ::SendMessageW(hwnd_, LB_GETCURSEL, 0, 0);
    return selected == LB_ERR ? -1 : static_cast<int>(selected);
}

// The first shortcut row from row on (row itself included) in direction, or -1.
int BarWindow::ShortcutFrom(int row, int direction) const noexcept {
    const int count = items_.Count();
    for (; row >= 0 && row < count; row += direction)
        if (items_.IsShortcut(row)) return row;
    return -1;
}

void BarWindow::SelectByKey(int row) noexcept {
    if (row < 0) return;
    SelectRow(row);  // the list box scrolls it into view
}

// The row a page away from the selected one: as many rows as the client area
// shows, at least one.
int BarWindow::PageTarget(int selected, int direction) const noexcept {
    RECT client{};
    ::GetClientRect(hwnd_, &client);
    const int count = items_.Count();
    int page = 0;
    for (int row = std::max(selected, 0), height = 0; row >= 0 && row < count; row += direction) {
        const int rowHeight = static_cast<int>(::SendMessageW(hwnd_, LB_GETITEMHEIGHT, WPARAM(row), 0));
        height += rowHeight > 0 ? rowHeight : 1;
        if (height > client.bottom) break;
        ++page;
    }
    const int target = std::min(std::max(selected + direction * std::max(page - 1, 1), 0), count - 1);
    const int found = ShortcutFrom(target, direction);
    return found >= 0 ? found : ShortcutFrom(target, -direction);
}

void BarWindow::OnKeyDown(WPARAM key) {
    const int selected = SelectedRow();
    const bool moveKeys = KeyDown(VK_CONTROL) && KeyDown(VK_SHIFT);
    switch (key) {
    case VK_UP:
    case VK_DOWN: {
        const int direction = key == VK_UP ? -1 : 1;
        if (moveKeys) {
            MoveSelectedRow(direction);
        } else if (selected < 0) {
            SelectByKey(ShortcutFrom(direction > 0 ? 0 : items_.Count() - 1, direction));
        } else {
            SelectByKey(ShortcutFrom(selected + direction, direction));
        }
        break;
    }
    case VK_HOME: SelectByKey(ShortcutFrom(0, 1)); break;
    case VK_END: SelectByKey(ShortcutFrom(items_.Count() - 1, -1)); break;
    case VK_PRIOR: SelectByKey(PageTarget(selected, -1)); break;
    case VK_NEXT: SelectByKey(PageTarget(selected, 1)); break;
    case VK_RETURN:
        if (items_.IsShortcut(selected)) OpenShortcut(items_.At(selected));
        break;
    case VK_DELETE: RemoveSelectedRow(); break;
    case VK_F2:
        // A modal dialog: the bar may be gone when it returns.
        if (items_.IsShortcut(selected)) band_.EditItem(selected);
        return;
    case VK_ESCAPE: {
        // The host's top-level window hands its focus on to its own view.
        const HWND root = ::GetAncestor(hwnd_, GA_ROOT);
        if (root && root != hwnd_) ::SetFocus(root);
        break;
    }
    default: SetMsgHandled(FALSE); return;
    }
    ShowKeyboardCues();
}

// Type-ahead over the shortcut names only: the next shortcut after the
// selected one whose name starts with what was typed; a name typed on (within
// the pause) may still match the selected row.
void BarWindow::OnChar(wchar_t ch) {
    if (ch < L' ') {
        SetMsgHandled(FALSE);
        return;
    }
    const DWORD now = ::GetTickCount();
    if (now - lastTypedAt_ > kTypeAheadPauseMs) typedName_.clear();
    lastTypedAt_ = now;
    typedName_ += ch;
    const int count = items_.Count();
    if (count == 0) return;
    const int selected = SelectedRow();
    const int first = typedName_.size() > 1 && selected >= 0 ? selected : selected + 1;
    for (int i = 0; i < count; ++i) {
        const int row = (first + i + count) % count;
        if (!items_.IsShortcut(row)) continue;
        if (NameStartsWith(items_.At(row)->name, typedName_)) {
            SelectByKey(row);
            break;
        }
    }
    ShowKeyboardCues();
}

void BarWindow::RemoveSelectedRow() noexcept {
    const int selected = SelectedRow();
    if (settings_.InternalLock || !items_.IsShortcut(selected)) return;
    items_.Remove(selected, true);
    NotifyAccessibleEntry(EVENT_OBJECT_REORDER, hwnd_, -1);
    const int next = ShortcutFrom(selected, 1);
    SelectByKey(next >= 0 ? next : ShortcutFrom(selected - 1, -1));
}

// Moves the selected shortcut one row up or down, past a separator as past
// any row, the way a drag puts a row in its new place.
void BarWindow::MoveSelectedRow(int direction) noexcept {
    const int selected = SelectedRow();
    const int target = selected + direction;
    if (settings_.InternalLock || !items_.IsShortcut(selected) || target < 0 || target >= items_.Count())
        return;
    items_.Move(selected, target);
    SelectByKey(target);
    NotifyAccessibleEntry(EVENT_OBJECT_REORDER, hwnd_, -1);
}

// The focus rectangle shows from the first key on, until the next click.
void BarWindow::ShowKeyboardCues() noexcept {
    if (keyboardCues_) return;
    keyboardCues_ = true;
    const int selected = SelectedRow();
    RECT rect{};
    if (selected >= 0 && ::SendMessageW(hwnd_, LB_GETITEMRECT, WPARAM(selected), LPARAM(&rect)) != LB_ERR)
        ::InvalidateRect(hwnd_, &rect, FALSE);
}

void BarWindow::HideKeyboardCues() noexcept {
    if (!keyboardCues_) return;
    keyboardCues_ = false;
    const int selected = SelectedRow();
    RECT rect{};
    if (selected >= 0 && ::SendMessageW(hwnd_, LB_GETITEMRECT, WPARAM(selected), LPARAM(&rect)) != LB_ERR)
        ::InvalidateRect(hwnd_, &rect, FALSE);
}

// The list box draws the focus as it gets it; the host and screen readers are told.
void BarWindow::OnSetFocus() {
    SetMsgHandled(FALSE);
    band_.BarFocusChanged(true);
    NotifyAccessibleEntry(EVENT_OBJECT_FOCUS, hwnd_, SelectedRow());
}

void BarWindow::OnKillFocus() {
    SetMsgHandled(FALSE);
    band_.BarFocusChanged(false);
}

// A screen reader's "Open" of a row, asked for through the bar's IAccessible.
void BarWindow::OnOpenRow(int row) {
    if (items_.IsShortcut(row)) OpenShortcut(items_.At(row));
}

LRESULT BarWindow::OnGetObject(WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!accessible_) accessible_ = std::make_shared<BarAccessible>(*this);
    if (!AnswerAccessibleObject(accessible_, wParam, lParam, result)) SetMsgHandled(FALSE);
    return result;
}

// Selection changes of the list box, whoever makes them, as a screen reader
// hears them: the selected row, and the focus when the bar has it.
void BarWindow::AnnounceSelection(int before) noexcept {
    const int after = SelectedRow();
    if (after == before || after < 0) return;
    NotifyAccessibleEntry(EVENT_OBJECT_SELECTION, hwnd_, after);
    if (::GetFocus() == hwnd_) NotifyAccessibleEntry(EVENT_OBJECT_FOCUS, hwnd_, after);
}
