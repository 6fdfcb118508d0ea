#include "bar/BarDropTarget.h"

#include <shlobj.h>
#include <vector>

#include "bar/BarWindow.h"
#include "bar/RowDropTargetHook.h"
#include "bar/ShellIdListArray.h"
#include "model/ItemList.h"

namespace {

// The system's drag image, made when a drag comes in and kept until it leaves
// or drops; a drag goes on without it when it cannot be made (its calls may
// fail: Wine answers E_NOTIMPL).
ComPtr<IDropTargetHelper> DragImage() noexcept {
    ComPtr<IDropTargetHelper> helper;
    if (FAILED(::CoCreateInstance(CLSID_DragDropHelper, nullptr, CLSCTX_INPROC_SERVER, IID_IDropTargetHelper,
                                  helper.PutVoid())))
        helper.Reset();
    return helper;
}

POINT ToPoint(POINTL point) noexcept { return POINT{point.x, point.y}; }

// The middle band of a row: a seventh of its height either side of its
// centre. A drop there goes into the row's own shell item; above or below it
// the drop goes between rows.
RECT MiddleBand(const RECT& row) noexcept {
    const LONG d = (row.bottom - row.top) / 7;
    const LONG c = (row.top + row.bottom) / 2;
    return RECT{row.left, c - d, row.right, c + d};
}

bool InMiddleBand(const RECT& row, POINT client) noexcept {
    const RECT band = MiddleBand(row);
    return ::PtInRect(&band, client) != FALSE;
}

}  // namespace

DWORD BarDropTarget::OwnEffect(DWORD offered) const noexcept {
    if (!shellItems_ || bar_.Settings().ItemLock) return DROPEFFECT_NONE;
    if (offered & DROPEFFECT_LINK) return DROPEFFECT_LINK;
    if (offered & DROPEFFECT_COPY) return DROPEFFECT_COPY;
    return DROPEFFECT_NONE;
}

BarDropTarget::RowHit BarDropTarget::HitTest(POINT client) const noexcept {
    HWND list = bar_.BarHwnd();
    RowHit hit;
    LRESULT found = ::SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(client.x, client.y));
    hit.index = LOWORD(found);
    const bool outside = HIWORD(found) != 0;
    if (::SendMessageW(list, LB_GETITEMRECT, hit.index, reinterpret_cast<LPARAM>(&hit.rect)) == LB_ERR)
        return hit;
    hit.inRow = !outside && ::PtInRect(&hit.rect, client);
    return hit;
}

HRESULT BarDropTarget::DragEnter(IDataObject* data, DWORD, POINTL point, DWORD* effect) noexcept {
    const DWORD offered = effect ? *effect : DROPEFFECT_NONE;
    dragImage_ = DragImage();
    if (dragImage_) {
        POINT at = ToPoint(point);
        dragImage_->DragEnter(bar_.BarHwnd(), data, &at, offered);
    }
    EndRowTarget();
    data_ = ComPtr<IDataObject>(data);
    const ShellItemsResult check = OffersShellItems(data) ? CheckShellItems(data) : ShellItemsResult::NoFormat;
    shellItems_ = check == ShellItemsResult::Read;
    malformed_ = check == ShellItemsResult::Malformed;
    if (effect) *effect = OwnEffect(offered);
    return S_OK;
}

HRESULT BarDropTarget::DragOver(DWORD keys, POINTL point, DWORD* effect) noexcept {
    ItemList& items = bar_.Items();
    const DWORD offered = effect ? *effect : DROPEFFECT_NONE;
    if (dragImage_) {
        POINT at = ToPoint(point);
        dragImage_->DragOver(&at, offered);
    }
    if (effect) *effect = OwnEffect(offered);
    HWND list = bar_.BarHwnd();
    if (items.Count() <= 0) {
        EndRowTarget();
        return S_OK;
    }

    POINT client = ToPoint(point);
    ::ScreenToClient(list, &client);
    const RowHit hit = HitTest(client);
    if (!hit.inRow) {
        // Below the last row or off the list.
        EndRowTarget();
        items.RemoveSpacers();
        ::SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        return S_OK;
    }
    if (::SendMessageW(list, LB_GETCURSEL, 0, 0) != hit.index) ::SendMessageW(list, LB_SETCURSEL, hit.index, 0);
    if (!items.IsSpacer(hit.index) && !malformed_) MoveGap(hit, client);

    // A row's own target answers only while the pointer is in that row's
    // middle band, as the rows stand now the gap has moved: anywhere else the
    // drop lands between rows and the bar answers for itself. (A target left
    // answering after the pointer moved on would decide the drop of a gap.)
    const RowHit now = HitTest(client);
    if (now.inRow && InMiddleBand(now.rect, client) && !items.IsSpacer(now.index) && !items.IsSeparator(now.index))
        OverShortcutRow(now.index, keys, point, offered, effect);
    else
        EndRowTarget();
    return S_OK;
}

bool BarDropTarget::IsEnteredRow(int index) const noexcept {
    const BarItem* item = bar_.Items().At(index);
    return item && enteredRow_ != 0 && item->identity == enteredRow_;
}

void BarDropTarget::OverShortcutRow(int index, DWORD keys, POINTL point, DWORD offered, DWORD* effect) noexcept {
    const BarItem* item = bar_.Items().At(index);
    const UINT64 identity = item ? item->identity : 0;
    if (identity == 0 || identity != enteredRow_) {
        EndRowTarget();
        enteredRow_ = identity;
        EnterRow(index, keys, point, offered, effect);
        return;
    }
    if (!rowTarget_) return;
    if (effect) *effect = offered;
    if (FAILED(rowTarget_->DragOver(keys, point, effect)) && effect) *effect = DROPEFFECT_NONE;
}

void BarDropTarget::EnterRow(int index, DWORD keys, POINTL point, DWORD offered, DWORD* effect) noexcept {
    // A drag whose array is not whole never reaches a shell item's own target.
    if (malformed_) return;
    BarItem* item = bar_.Items().At(index);
    if (!item || item->target.Empty()) return;
    ComPtr<IDropTarget> target;
    if (FAILED(item->target.GetUIObject(bar_.BarHwnd(), IID_IDropTarget, target.PutVoid())) || !target) return;
    PassRowDropTarget(target);
    rowTarget_ = target;
    if (!data_) return;
    DWORD rowEffect = offered;
    if (SUCCEEDED(rowTarget_->DragEnter(data_.Get(), keys, point, &rowEffect))) {
        if (effect) *effect = rowEffect;
    } else if (effect) {
        *effect = DROPEFFECT_NONE;
    }
}

void BarDropTarget::MoveGap(const RowHit& hit, POINT client) noexcept {
    ItemList& items = bar_.Items();
    const BarSettings& settings = bar_.Settings();
    if (settings.ItemLock) return;
    HWND list = bar_.BarHwnd();
    const RECT band = MiddleBand(hit.rect);
    if (::PtInRect(&band, client)) return;
    const int count = items.Count();
    bool open = false;
    if (client.y < band.top) {
        open = !items.IsSpacer(hit.index - 1);
    } else if (client.y > band.bottom) {
        const int below = hit.index + 1 < count ? hit.index + 1 : count - 1;
        open = !items.IsSpacer(below);
    }
    // The lower part after a gap above also lands here: InsertSpacer removes the
    // gap first, the row moves up and the new gap comes just below it.
    if (!open) return;
    items.InsertSpacer(hit.index, false);
    ::SendMessageW(list, LB_SETCURSEL, hit.index, 0);
}

void BarDropTarget::EndRowTarget() noexcept {
    enteredRow_ = 0;
    if (!rowTarget_) return;
    ComPtr<IDropTarget> target = std::move(rowTarget_);
    target->DragLeave();
}

void BarDropTarget::EndDrag() noexcept {
    enteredRow_ = 0;
    dragImage_.Reset();
    data_.Reset();
    shellItems_ = false;
    malformed_ = false;
}

HRESULT BarDropTarget::DragLeave() noexcept {
    bar_.Items().RemoveSpacers();
    if (dragImage_) dragImage_->DragLeave();
    EndRowTarget();
    EndDrag();
    return S_OK;
}

int BarDropTarget::DropPosition(const RowHit& hit) noexcept {
    ItemList& items = bar_.Items();
    int position = hit.index;  // no gap beside the row: before it
    if (items.IsSpacer(hit.index + 1))
        position = hit.index + 1;
    else if (items.IsSpacer(hit.index - 1))
        position = hit.index - 1;
    items.RemoveSpacers();
    return position;
}

HRESULT BarDropTarget::Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) noexcept {
    ItemList& items = bar_.Items();
    const DWORD offered = effect ? *effect : DROPEFFECT_NONE;
    if (dragImage_) {
        POINT at = ToPoint(point);
        dragImage_->Drop(data, &at, offered);
    }
    HWND list = bar_.BarHwnd();
    int position = -1;
    if (items.Count() > 0) {
        POINT client = ToPoint(point);
        ::ScreenToClient(list, &client);
        const RowHit hit = HitTest(client);
        if (!hit.inRow) {
            items.RemoveSpacers();
        } else if (items.IsSpacer(hit.index)) {
            items.RemoveSpacers();
            position = hit.index;  // the new rows take the gap's place
        } else if (rowTarget_ && !malformed_ && InMiddleBand(hit.rect, client) && IsEnteredRow(hit.index)) {
            items.RemoveSpacers();
            ComPtr<IDropTarget> target = std::move(rowTarget_);
            if (FAILED(target->Drop(data, keys, point, effect)) && effect) *effect = DROPEFFECT_NONE;
            EndDrag();
            return S_OK;
        } else {
            position = DropPosition(hit);
        }
    }
    HRESULT result = S_OK;
    EndRowTarget();
    AddShortcuts(data, position, effect, result);
    EndDrag();
    return result;
}

// The drop only takes the items' lists over: their rows go in after it, as
// their names come from the background, and their icons follow from the icon
// worker (BarDrops.cpp). A drop that names more than kMostDroppedItems adds
// the first ones; the user is told after the drop how many were left out.
void BarDropTarget::AddShortcuts(IDataObject* data, int position, DWORD* effect, HRESULT& result) noexcept {
    const DWORD offered = effect ? *effect : DROPEFFECT_NONE;
    if (effect) *effect = DROPEFFECT_NONE;
    std::vector<ShellPidl> lists;
    size_t named = 0;
    const ShellItemsResult read = ReadShellItems(data, lists, BarWindow::kMostDroppedItems, &named);
    if (read != ShellItemsResult::Read) {
        result = E_ABORT;
        return;
    }
    const BarSettings& settings = bar_.Settings();
    if (settings.ItemLock || lists.empty()) return;
    if (named > BarWindow::kMostDroppedItems)
        ::PostMessageW(bar_.BarHwnd(), BarWindow::kItemsLeftOutMessage, WPARAM(named - BarWindow::kMostDroppedItems),
                       0);
    if (!bar_.TakeDrop(lists, position)) return;
    shellItems_ = true;
    if (effect) *effect = OwnEffect(offered);
}
