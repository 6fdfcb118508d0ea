#include "model/ShortcutItem.h"

#include <shellapi.h>
#include <new>

namespace {

// The shell's icon of a document without a known type, at the shortcut size:
// a neutral picture for a target that is not there.
// One icon for every row whose target is not there, however many there are
// (a handle each would soon use up what the process may hold).
SharedIcon UnavailableIcon() noexcept {
    SHSTOCKICONINFO info{};
    info.cbSize = sizeof(info);
    if (SUCCEEDED(::SHGetStockIconInfo(SIID_DOCNOASSOC, SHGSI_ICONLOCATION, &info)) && info.szPath[0])
        if (SharedIcon icon = CachedFileIcon(info.szPath, info.iIcon, kShortcutIconSize)) return icon;
    return SharedIcon::Adopt(::CopyIcon(::LoadIconW(nullptr, IDI_APPLICATION)));
}

}  // namespace

void ForgetStoredPath(BarItem& item) noexcept {
    // Its memory goes too (unless other rows still hold the same path).
    item.unresolvedPath.clear();
}

std::unique_ptr<BarItem> NewShortcutItem(LPCITEMIDLIST list, IconTiming timing, const std::wstring* name) noexcept {
    SharedPidl target = SharedPidl::CopyOf(list);
    if (list && target.Empty()) return nullptr;
    return NewShortcutItem(target, timing, name);
}

std::unique_ptr<BarItem> NewShortcutItem(const SharedPidl& target, IconTiming timing, const std::wstring* name) noexcept {
    std::unique_ptr<BarItem> item(new (std::nothrow) BarItem);
    if (!item) return nullptr;
    item->target = target;
    const bool some = !target.Empty();
    if (some && timing == IconTiming::Now) item->icon = CachedShellIcon(target, kShortcutIconSize);
    item->iconPending = some && timing == IconTiming::Later;
    try {
        item->name = name ? *name : target.EditingName();
    } catch (...) {
        return nullptr;
    }
    return item;
}

// A row known only by the path the items file stored: named by that path and
// saved back exactly as read.
static std::unique_ptr<BarItem> NewStoredPathItem(const SharedText& path, const std::wstring* name) noexcept {
    std::unique_ptr<BarItem> item(new (std::nothrow) BarItem);
    if (!item) return nullptr;
    try {
        item->name = name ? *name : path.str();
        item->unresolvedPath = path;
    } catch (...) {
        return nullptr;
    }
    return item;
}

std::unique_ptr<BarItem> NewUnavailableItem(const SharedText& path, const std::wstring* name) noexcept {
    std::unique_ptr<BarItem> item = NewStoredPathItem(path, name);
    if (!item) return nullptr;
    item->icon = UnavailableIcon();
    return item;
}

std::unique_ptr<BarItem> NewUnavailableItem(std::wstring_view path, const std::wstring* name) noexcept {
    try {
        return NewUnavailableItem(SharedText(path), name);
    } catch (...) {
        return nullptr;  // memory is short
    }
}

void SetItemTarget(BarItem& item, LPCITEMIDLIST list) noexcept {
    item.target = SharedPidl::CopyOf(list);
    ForgetStoredPath(item);
}

std::unique_ptr<BarItem> NewWaitingItem(const SharedText& path, const std::wstring* name) noexcept {
    std::unique_ptr<BarItem> item = NewStoredPathItem(path, name);
    if (!item) return nullptr;
    item->iconPending = true;
    item->targetPending = true;
    return item;
}

std::unique_ptr<BarItem> NewWaitingItem(std::wstring_view path, const std::wstring* name) noexcept {
    try {
        return NewWaitingItem(SharedText(path), name);
    } catch (...) {
        return nullptr;  // memory is short
    }
}

void GiveStoredTarget(BarItem& item, const SharedPidl& target, bool keepName) noexcept {
    if (target.Empty()) {
        MarkItemUnavailable(item);
        return;
    }
    item.target = target;
    ForgetStoredPath(item);
    item.targetPending = false;
    if (!keepName) {
        std::wstring name = item.target.EditingName();
        if (!name.empty()) item.name.swap(name);
    }
    item.iconPending = true;
}

void MarkItemUnavailable(BarItem& item) noexcept {
    item.targetPending = false;
    item.iconPending = false;
    if (!item.icon) item.icon = UnavailableIcon();
}
