// The bar window's mouse handlers: hot tracking, clicks that open a shortcut,
// dragging a row to a new place or off the bar, and the tooltip of a row
// whose name is not drawn.
//
// A drag takes the row out of the list (its record moves to the drag record)
// and lets the spacer row stand where it will land; the drop puts it back in
// at the gap, and a drop outside the bar window removes it for good.
#include "bar/BarWindow.h"

#include <shlobj.h>
#include <cstdlib>

#include "bar/DraggerWindow.h"
#include "model/ItemList.h"

namespace {

POINT ToScreen(HWND hwnd, int x, int y) noexcept {
    POINT point{x, y};
    ::ClientToScreen(hwnd, &point);
    return point;
}

bool InRect(const RECT& r, int x, int y) noexcept {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The middle half of a row: a quarter of its height off the top and the bottom.
bool InMiddleHalf(const RECT& r, int y) noexcept {
    const int q = (r.bottom - r.top) / 4;
    return y >= r.top + q && y < r.bottom - q;
}

}  // namespace

BarWindow::RowAtPoint BarWindow::RowUnder(int x, int y) const noexcept {
    RowAtPoint at;
    const LRESULT hit = ::SendMessageW(hwnd_, LB_ITEMFROMPOINT, 0, MAKELPARAM(WORD(x), WORD(y)));
    if (hit == LB_ERR) return at;
    at.row = int(LOWORD(hit));
    at.outside = HIWORD(hit) != 0;
    if (::SendMessageW(hwnd_, LB_GETITEMRECT, WPARAM(at.row), LPARAM(&at.rect)) == LB_ERR) {
        at.row = -1;
        return at;
    }
    at.inRect = InRect(at.rect, x, y);
    return at;
}

int BarWindow::HitTestRow(int x, int y) const noexcept {
    const RowAtPoint at = RowUnder(x, y);
    return !at.outside && at.inRect ? at.row : -1;
}

void BarWindow::SelectRow(int row) noexcept {
    const LRESULT current = ::SendMessageW(hwnd_, LB_GETCURSEL, 0, 0);
    if (current == row || (row < 0 && current == LB_ERR)) return;
    ::SendMessageW(hwnd_, LB_SETCURSEL, WPARAM(row), 0);
}

void BarWindow::TrackPointer() noexcept {
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_HOVER | TME_LEAVE;
    track.hwndTrack = hwnd_;
    track.dwHoverTime = tooltip_.HoverTime;
    ::TrackMouseEvent(&track);
}

void BarWindow::HideTooltipAt(int x, int y) noexcept {
    if (!tooltip_.IsVisible() || (x == lastHoverPoint_.x && y == lastHoverPoint_.y)) return;
    const POINT screen = ToScreen(hwnd_, x, y);
    ::SetWindowPos(tooltip_.Hwnd(), nullptr, screen.x, screen.y, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
}

void BarWindow::OnMouseMove(WPARAM keys, int x, int y) {
    if (dragging_ && (keys & MK_LBUTTON)) {
        if (dragRecord_ && dragRecord_->pictureWindow && ::IsWindow(dragRecord_->pictureWindow.Get())) {
            MoveDragged(keys, x, y);
            return;
        }
        // The drag lost its record or picture: it is abandoned, and a row it
        // still holds goes back to its place.
        dragging_ = FALSE;
        ::ReleaseCapture();
        RestoreDraggedRow();
    }
    if (trackingNeeded_) {
        TrackPointer();
        trackingNeeded_ = FALSE;
    }
    // Hot tracking is a colour, not the focus: a pointer passing by leaves
    // the keyboard where the user works.
    HideTooltipAt(x, y);

    if (settings_.HotTrackMode) {
        const RowAtPoint at = RowUnder(x, y);
        const bool onShortcut = !at.outside && at.inRect && !items_.IsSeparator(at.row);
        SelectRow(onShortcut ? at.row : -1);
        return;
    }
    // Without hot tracking only the pressed row lights up, while the pointer is on it.
    if (pressedRow_ < 0) return;
    SelectRow(HitTestRow(x, y) == pressedRow_ ? pressedRow_ : -1);
}

void BarWindow::MoveDragged(WPARAM, int x, int y) noexcept {
    const HWND picture = dragRecord_->pictureWindow.Get();
    RECT frame{};
    ::GetWindowRect(picture, &frame);
    const POINT screen = ToScreen(hwnd_, x, y);
    ::SetWindowPos(picture, nullptr, screen.x - dragRecord_->grabOffsetX, screen.y - dragRecord_->grabOffsetY,
                   frame.right - frame.left, frame.bottom - frame.top,
                   SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);

    const BOOL forSeparator = dragRecord_->isSeparator;
    const RowAtPoint at = RowUnder(x, y);
    if (at.row >= 0 && at.inRect && !items_.IsSpacer(at.row)) {
        if (InMiddleHalf(at.rect, y)) {
            items_.InsertSpacer(at.row, forSeparator);
            SelectRow(at.row);
        }
    }
    if (at.row < 0 || !at.inRect) items_.InsertSpacer(-1, forSeparator);
    if (at.outside) {
        items_.RemoveSpacers();
        SelectRow(-1);
    }
}

void BarWindow::OnMouseLeave() {
    trackingNeeded_ = TRUE;
    if (settings_.HotTrackMode && !menuOpen_) SelectRow(-1);
    if (tooltip_.IsVisible()) ::ShowWindow(tooltip_.Hwnd(), SW_HIDE);
}

void BarWindow::OnMouseHover(int x, int y) {
    TrackPointer();  // the next rest of the pointer gives another hover
    const int row = HitTestRow(x, y);
    if (row < 0 || items_.IsSeparator(row) || items_.IsSpacer(row)) return;
    if (x == lastHoverPoint_.x && y == lastHoverPoint_.y) return;
    if (!settings_.ShowText && tooltip_.Enabled) {
        if (const BarItem* item = items_.At(row)) {
            const POINT screen = ToScreen(hwnd_, x, y);
            tooltip_.Show(item->name.c_str(), screen.x, screen.y);
        }
    }
    lastHoverPoint_ = POINT{x, y};
}

void BarWindow::OnLeftButtonDown(WPARAM keys, int x, int y) {
    // A click gives the bar the keyboard; the focus rectangle waits for a key.
    ::SetFocus(hwnd_);
    HideKeyboardCues();
    // A drag that ended without its button-up reaching the bar left its row
    // out of the list: it goes back first.
    RestoreDraggedRow();
    // A locked bar never drags; neither does a press whose button is no longer
    // down (a sent message): DragDetect would wait for input that never comes.
    if (settings_.InternalLock || ::GetKeyState(VK_LBUTTON) >= 0) {
        pressedRow_ = HitTestRow(x, y);
        ::SendMessageW(hwnd_, LB_SETCURSEL, WPARAM(pressedRow_), 0);
        return;
    }
    dragging_ = ::DragDetect(hwnd_, ToScreen(hwnd_, x, y));
    if (!dragging_) {
        pressedRow_ = HitTestRow(x, y);
        ::SendMessageW(hwnd_, LB_SETCURSEL, WPARAM(pressedRow_), 0);
        // DragDetect took the real button-up: this one opens the row.
        ::SendMessageW(hwnd_, WM_LBUTTONUP, keys, MAKELPARAM(WORD(x), WORD(y)));
        return;
    }
    ::SetCapture(hwnd_);
    if (!StartRowDrag(x, y)) {
        dragging_ = FALSE;
        ::ReleaseCapture();
        DiscardDragRecord(dragRecord_, TRUE);
    }
    pressedRow_ = HitTestRow(x, y);
    ::SendMessageW(hwnd_, LB_SETCURSEL, WPARAM(pressedRow_), 0);
}

BOOL BarWindow::StartRowDrag(int x, int y) noexcept {
    if (dragRecord_) {
        ::MessageBoxW(hwnd_, L"there should be no item", L"", MB_OK);
        RestoreDraggedRow();
    }
    const RowAtPoint at = RowUnder(x, y);
    if (at.outside || !at.inRect) return FALSE;
    const int row = at.row;
    // Painted hot before it is copied.
    ::SendMessageW(hwnd_, LB_SETCURSEL, WPARAM(-1), 0);
    ::SendMessageW(hwnd_, LB_SETCURSEL, WPARAM(row), 0);
    ::UpdateWindow(hwnd_);

    std::unique_ptr<DragRecord> record(new (std::nothrow) DragRecord);
    if (!record) return FALSE;
    record->pictureWindow = DraggerWindow::Create();
    if (!record->pictureWindow) return FALSE;
    DraggerWindow::TakeRowPicture(record->pictureWindow.Get(), hwnd_, at.rect);
    record->grabOffsetX = std::abs(x - at.rect.left);
    record->grabOffsetY = std::abs(y - at.rect.top);
    record->isSeparator = items_.IsSeparator(row);
    if (!record->isSeparator) {
        BarItem* item = items_.At(row);
        if (!item) return FALSE;
        // The drag record takes the row's item over, handles and all.
        record->item.reset(new (std::nothrow) BarItem(std::move(*item)));
        if (!record->item) return FALSE;
    }
    record->sourceIndex = row;
    dragRecord_ = std::move(record);
    items_.Remove(row, false);
    items_.InsertSpacer(row, dragRecord_->isSeparator);
    return TRUE;
}

void BarWindow::OnLeftButtonUp(int x, int y) {
    if (dragging_ && dragRecord_ && dragRecord_->pictureWindow && ::IsWindow(dragRecord_->pictureWindow.Get())) {
        DropDragged(x, y);
        return;
    }
    ClickRow(x, y);
}

void BarWindow::DropDragged(int x, int y) noexcept {
    dragging_ = FALSE;
    ::ReleaseCapture();
    dragRecord_->pictureWindow.Reset();
    RECT client{};
    ::GetClientRect(hwnd_, &client);
    if (InRect(client, x, y)) {
        int drop = -1;
        const RowAtPoint at = RowUnder(x, y);
        if (!at.outside && at.inRect) {
            if (items_.IsSpacer(at.row))
                drop = at.row;
            else if (items_.IsSpacer(at.row + 1))
                drop = at.row + 1;
            else if (at.row == 0)
                drop = 0;  // no gap beside the first row: in before it
            else
                drop = at.row - 1;  // the gap stands just above the row
        }
        items_.RemoveSpacers();
        items_.PlaceDragged(dragRecord_, drop);
    } else {
        // Dropped off the bar: the row is removed with its handles.
        items_.RemoveSpacers();
        DiscardDragRecord(dragRecord_, TRUE);
    }
    pressedRow_ = -1;
    if (dragRecord_) {
        DiscardDragRecord(dragRecord_, FALSE);
        ::MessageBoxW(hwnd_, L"but i just deleted m_Drag...", L"", MB_OK);
    }
}

void BarWindow::ClickRow(int x, int y) noexcept {
    dragging_ = FALSE;
    ::ReleaseCapture();
    const int pressed = pressedRow_;
    pressedRow_ = -1;
    const RowAtPoint at = RowUnder(x, y);
    if (at.outside || !at.inRect || at.row != pressed || items_.IsSeparator(at.row)) return;
    SelectRow(at.row);
    OpenShortcut(items_.At(at.row));
}

void BarWindow::OpenShortcut(const BarItem* row) noexcept {
    if (!row) return;
    // One more owner of the list: the shell may run messages that change the
    // rows while it opens.
    SharedPidl item = row->target;
    if (item.Empty() && row->targetPending)
        item = SharedPidl::Parse(row->unresolvedPath.c_str());  // the user asked for it: no waiting for the background
    if (item.Empty()) return;
    CMINVOKECOMMANDINFOEX info{};
    info.nShow = SW_SHOWNORMAL;
    ::GetCursorPos(&info.ptInvoke);
    const HWND owner = band_.FindBrowserWindow();
    if (!owner) return;  // the host has said why
    item.InvokeDefaultCommand(owner, info);
}

void BarWindow::OnCaptureChanged(HWND newCapture) {
    SetMsgHandled(FALSE);
    if (!dragging_ || newCapture == hwnd_) return;
    dragging_ = FALSE;
    pressedRow_ = -1;
    RestoreDraggedRow();
}

void BarWindow::PutBackDraggedRow() noexcept {
    if (!hwnd_) return;
    if (dragging_) {
        dragging_ = FALSE;
        pressedRow_ = -1;
        if (::GetCapture() == hwnd_) ::ReleaseCapture();
    }
    RestoreDraggedRow();
    items_.RemoveSpacers();
}

void BarWindow::RestoreDraggedRow() noexcept {
    if (!dragRecord_) return;
    dragRecord_->pictureWindow.Reset();
    items_.RemoveSpacers();
    const LRESULT count = items_.Count();
    int index = dragRecord_->sourceIndex;
    if (index < 0 || count < 0 || index > int(count)) index = -1;
    items_.PlaceDragged(dragRecord_, index);
}

void BarWindow::EndDragWithWindow() noexcept {
    // Cleared first: letting the mouse go then restores nothing a second time.
    dragging_ = FALSE;
    pressedRow_ = -1;
    if (::GetCapture() == hwnd_) ::ReleaseCapture();
    RestoreDraggedRow();
}
