/*
 * Creates the band object in this process and hosts it in a folder window, then reads the bar's
 * list box and item list to tell how far loading has come. OpenWindow must succeed before Site,
 * since Site needs an open window. The row queries only read state; they return -1, 0, false or
 * true (IconsDone) once the bar window is gone.
 */
#include "HostedBar.h"

#include "model/BarItem.h"
#include "model/ItemList.h"
#include "support/ClassIds.h"

namespace bench {

namespace {

bool Opens(const BarItem* item) { return item && !item->targetPending && !item->target.Empty(); }

}  // namespace

HostedBar::HostedBar() {
    // band_ is set only when creation succeeded and gave an object, so every query tests band_
    // first.
    if (SUCCEEDED(BandObject::CreateInstance(nullptr, IID_IUnknown, unknown_.PutVoid())) && unknown_) {
        // IUnknown is the object's first interface, IRailstrip.
        band_ = static_cast<BandObject*>(static_cast<IRailstrip*>(unknown_.Get()));
    }
}

bool HostedBar::OpenWindow() {
    host::FolderWindowOptions options;
    options.loadHelperObjects = false;
    return band_ && folder_.Open(options);
}

bool HostedBar::Site() {
    // Hosting counts only on exactly S_OK with a live bar window; other success codes count as
    // failure.
    return band_ && folder_.IsOpen() && folder_.HostBand(unknown_.Get(), kBandClsid) == S_OK && ::IsWindow(Bar());
}

void HostedBar::Close() {
    folder_.CloseBar();
    folder_.Close();
    band_ = nullptr;
    unknown_.Reset();
}

ComPtr<IDropTarget> HostedBar::DropTarget() const {
    ComPtr<IDropTarget> target;
    if (unknown_) unknown_->QueryInterface(IID_IDropTarget, target.PutVoid());
    return target;
}

int HostedBar::Rows() const noexcept {
    HWND bar = Bar();
    // LB_GETCOUNT counts list-box rows, which can differ from the item list's count while loading.
    return ::IsWindow(bar) ? int(::SendMessageW(bar, LB_GETCOUNT, 0, 0)) : -1;
}

bool HostedBar::Loading() const noexcept { return band_ && band_->ItemsLoading(); }

int HostedBar::RowsThatOpen() const noexcept {
    if (!band_ || !::IsWindow(Bar())) return 0;
    const ItemList& items = band_->Items();
    int opening = 0;
    for (int i = 0, count = items.Count(); i < count; ++i)
        if (Opens(items.At(i))) ++opening;
    return opening;
}

int HostedBar::RowsOnScreen() const noexcept {
    HWND bar = Bar();
    if (!::IsWindow(bar)) return 0;
    RECT client{};
    ::GetClientRect(bar, &client);
    const int top = int(::SendMessageW(bar, LB_GETTOPINDEX, 0, 0));
    const int count = int(::SendMessageW(bar, LB_GETCOUNT, 0, 0));
    int shown = 0;
    // Walks down from the top row until a row starts at or below the client bottom; a partly
    // visible last row still counts.
    for (int i = top; i >= 0 && i < count; ++i, ++shown) {
        RECT row{};
        if (::SendMessageW(bar, LB_GETITEMRECT, WPARAM(i), LPARAM(&row)) == LB_ERR || row.top >= client.bottom) break;
    }
    return shown;
}

bool HostedBar::RowsOnScreenReady(int fileRows) const noexcept {
    HWND bar = Bar();
    if (!band_ || !::IsWindow(bar)) return false;
    const int top = int(::SendMessageW(bar, LB_GETTOPINDEX, 0, 0));
    const int shown = RowsOnScreen();
    // Room left below the last row while the file has more: rows still to come in view.
    RECT client{};
    RECT last{};
    ::GetClientRect(bar, &client);
    const int count = int(::SendMessageW(bar, LB_GETCOUNT, 0, 0));
    // Not ready when no row shows, or when the file has more rows than the box, the view ends at
    // its last row and that row ends above the client bottom. For example, a 1,000-row file with
    // 12 rows loaded, all shown, leaves empty room for rows still to come.
    if (shown <= 0 || (count < fileRows && top + shown == count &&
                       ::SendMessageW(bar, LB_GETITEMRECT, WPARAM(count - 1), LPARAM(&last)) != LB_ERR &&
                       last.bottom < client.bottom))
        return false;
    const ItemList& items = band_->Items();
    for (int i = top; i < top + shown; ++i) {
        const BarItem* item = items.At(i);
        // A shown row still counts as not ready if its target is pending or empty, or it has no
        // name.
        if (!Opens(item) || item->name.empty()) return false;
    }
    return true;
}

bool HostedBar::IconsDone() const noexcept {
    // The rows tell what is still to come (the icon worker may wait a while before it ends).
    if (!band_ || !::IsWindow(Bar())) return true;
    const ItemList& items = band_->Items();
    for (int i = 0, count = items.Count(); i < count; ++i) {
        const BarItem* item = items.At(i);
        if (item && item->iconPending) return false;
    }
    return true;
}

}  // namespace bench
