#include "bar/BarDropTarget.h"

#include <shlobj.h>
#include <vector>

#include "bar/BarWindow.h"
#include "bar/RowLayout.h"
#include "bar/ShellIdListArray.h"
#include "model/ItemList.h"
#include "model/ShortcutItem.h"

namespace {

// The system's drag image, made afresh for every step; a step goes on
// without it when it cannot be made (its calls may fail: Wine answers E_NOTIMPL).
ComPtr<IDropTargetHelper> DragImage() noexcept {
    ComPtr<IDropTargetHelper> helper;
    if (FAILED(::CoCreateInstance(CLSID_DragDropHelper, nullptr, CLSCTX_INPROC_SERVER, IID_IDropTargetHelper,
                                  helper.PutVoid())))
        helper.Reset();
    return helper;
}

POINT ToPoint(POINTL point) noexcept { return POINT{point.x, point.y}; }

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
    if (ComPtr<IDropTargetHelper> helper = DragImage()) {
        POINT at = ToPoint(point);
        helper->DragEnter(bar_.BarHwnd(), data, &at, offered);
    }
    data_ = ComPtr<IDataObject>(data);
    shellItems_ = OffersShellItems(data);
    if (effect) *effect = OwnEffect(offered);
    return S_OK;
}

HRESULT BarDropTarget::DragOver(DWORD keys, POINTL point, DWORD* effect) noexcept {
    const DWORD offered = effect ? *effect : DROPEFFECT_NONE;
    if (ComPtr<IDropTargetHelper> helper = DragImage()) {
        POINT at = ToPoint(point);
        helper->DragOver(&at, offered);
    }
    if (effect) *effect = OwnEffect(offered);
    HWND list = bar_.BarHwnd();
    if (::SendMessageW(list, LB_GETCOUNT, 0, 0) <= 0) return S_OK;

    POINT client = ToPoint(point);
    ::ScreenToClient(list, &client);
    const RowHit hit = HitTest(client);
    if (hit.inRow && !IsSpacer(list, hit.index)) {
        const int selected = static_cast<int>(::SendMessageW(list, LB_GETCURSEL, 0, 0));
        if (!IsSeparator(list, hit.index)) {
            if (hit.index != selected) {
                EndRowTarget();
                EnterRow(hit.index, keys, point, offered, effect);
            } else if (rowTarget_) {
                if (effect) *effect = offered;
                if (FAILED(rowTarget_->DragOver(keys, point, effect)) && effect) *effect = DROPEFFECT_NONE;
            }
        }
        if (hit.index != selected) ::SendMessageW(list, LB_SETCURSEL, hit.index, 0);
        MoveGap(hit, client);
    } else if (hit.inRow) {
        if (::SendMessageW(list, LB_GETCURSEL, 0, 0) != hit.index)
            ::SendMessageW(list, LB_SETCURSEL, hit.index, 0);
    } else {
        RemoveSpacers(list);
        ::SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    }
    return S_OK;
}

void BarDropTarget::EnterRow(int index, DWORD keys, POINTL point, DWORD offered, DWORD* effect) noexcept {
    BarItem* item = ItemAt(bar_.BarHwnd(), index);
    if (!item || item->target.Empty()) return;
    ComPtr<IDropTarget> target;
    if (FAILED(item->target.GetUIObject(bar_.BarHwnd(), IID_IDropTarget, target.PutVoid())) || !target) return;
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
    const BarSettings& settings = bar_.Settings();
    if (settings.ItemLock) return;
    HWND list = bar_.BarHwnd();
    const LONG d = (hit.rect.bottom - hit.rect.top) / 7;
    const LONG c = (hit.rect.top + hit.rect.bottom) / 2;
    const RECT band{hit.rect.left, c - d, hit.rect.right, c + d};
    if (::PtInRect(&band, client)) return;
    const int count = static_cast<int>(::SendMessageW(list, LB_GETCOUNT, 0, 0));
    bool open = false;
    if (client.y < band.top) {
        open = !IsSpacer(list, hit.index - 1);
    } else if (client.y > band.bottom) {
        const int below = hit.index + 1 < count ? hit.index + 1 : count - 1;
        open = !IsSpacer(list, below);
    }
    // The lower part after a gap above also lands here: InsertSpacer removes the
    // gap first, the row moves up and the new gap comes just below it.
    if (!open) return;
    InsertSpacer(list, settings, hit.index, FALSE);
    ::SendMessageW(list, LB_SETCURSEL, hit.index, 0);
}

void BarDropTarget::EndRowTarget() noexcept {
    if (!rowTarget_) return;
    ComPtr<IDropTarget> target = std::move(rowTarget_);
    target->DragLeave();
}

HRESULT BarDropTarget::DragLeave() noexcept {
    RemoveSpacers(bar_.BarHwnd());
    if (ComPtr<IDropTargetHelper> helper = DragImage()) helper->DragLeave();
    EndRowTarget();
    data_.Reset();
    shellItems_ = false;
    return S_OK;
}

int BarDropTarget::DropPosition(const RowHit& hit) noexcept {
    HWND list = bar_.BarHwnd();
    int position = hit.index;  // no gap beside the row: before it
    if (IsSpacer(list, hit.index + 1))
        position = hit.index + 1;
    else if (IsSpacer(list, hit.index - 1))
        position = hit.index - 1;
    RemoveSpacers(list);
    return position;
}

HRESULT BarDropTarget::Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) noexcept {
    const DWORD offered = effect ? *effect : DROPEFFECT_NONE;
    if (ComPtr<IDropTargetHelper> helper = DragImage()) {
        POINT at = ToPoint(point);
        helper->Drop(data, &at, offered);
    }
    HWND list = bar_.BarHwnd();
    int position = -1;
    if (::SendMessageW(list, LB_GETCOUNT, 0, 0) > 0) {
        POINT client = ToPoint(point);
        ::ScreenToClient(list, &client);
        const RowHit hit = HitTest(client);
        if (!hit.inRow) {
            RemoveSpacers(list);
        } else if (IsSpacer(list, hit.index)) {
            RemoveSpacers(list);
            position = hit.index;  // the new rows take the gap's place
        } else if (!IsSeparator(list, hit.index) && rowTarget_) {
            RemoveSpacers(list);
            ComPtr<IDropTarget> target = std::move(rowTarget_);
            if (FAILED(target->Drop(data, keys, point, effect)) && effect) *effect = DROPEFFECT_NONE;
            data_.Reset();
            shellItems_ = false;
            return S_OK;
        } else {
            position = DropPosition(hit);
        }
    }
    HRESULT result = S_OK;
    AddShortcuts(data, position, effect, result);
    EndRowTarget();
    data_.Reset();
    shellItems_ = false;
    return result;
}

void BarDropTarget::AddShortcuts(IDataObject* data, int position, DWORD* effect, HRESULT& result) noexcept {
    const DWORD offered = effect ? *effect : DROPEFFECT_NONE;
    if (effect) *effect = DROPEFFECT_NONE;
    std::vector<ShellPidl> lists;
    const ShellItemsResult read = ReadShellItems(data, lists);
    if (read != ShellItemsResult::Read) {
        result = E_ABORT;
        return;
    }
    const BarSettings& settings = bar_.Settings();
    if (settings.ItemLock || lists.empty()) return;
    HWND list = bar_.BarHwnd();
    int added = 0;
    for (size_t i = 0; i < lists.size(); ++i) {
        std::unique_ptr<BarItem> item = NewShortcutItem(lists[i].Get());
        if (!item) continue;
        const int at = position == -1 ? -1 : position + added;
        if (InsertItem(list, settings, std::move(item), at) >= 0) ++added;
    }
    if (added == 0) return;
    shellItems_ = true;
    if (effect) *effect = OwnEffect(offered);
    RelayoutRows(list, settings);
    ::InvalidateRect(list, nullptr, TRUE);
}
