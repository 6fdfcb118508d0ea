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

std::unique_ptr<BarItem> NewShortcutItem(LPCITEMIDLIST list, IconTiming timing, const std::wstring* name) noexcept {
    std::unique_ptr<BarItem> item(new (std::nothrow) BarItem);
    if (!item) return nullptr;
    // Borrow the caller's list for the shell calls; it is handed back below.
    ShellPidl scratch(const_cast<LPITEMIDLIST>(list));
    item->target.Attach(scratch.CopyOut());
    if (list && timing == IconTiming::Now) item->icon = CachedShellIcon(scratch, kShortcutIconSize);
    item->iconPending = list && timing == IconTiming::Later;
    try {
        item->name = name ? *name : scratch.EditingName();
        item->imagePath = kNoImagePath;
    } catch (...) {
        scratch.Detach();
        return nullptr;
    }
    scratch.Detach();
    return item;
}

// A row known only by the path the items file stored: named by that path and
// saved back exactly as read.
static std::unique_ptr<BarItem> NewStoredPathItem(const std::wstring& path) noexcept {
    std::unique_ptr<BarItem> item(new (std::nothrow) BarItem);
    if (!item) return nullptr;
    try {
        item->name = path;
        item->unresolvedPath = path;
        item->imagePath = kNoImagePath;
    } catch (...) {
        return nullptr;
    }
    return item;
}

std::unique_ptr<BarItem> NewUnavailableItem(const std::wstring& path) noexcept {
    std::unique_ptr<BarItem> item = NewStoredPathItem(path);
    if (!item) return nullptr;
    item->icon = UnavailableIcon();
    return item;
}

void SetItemTarget(BarItem& item, LPCITEMIDLIST list) noexcept {
    ShellPidl scratch(const_cast<LPITEMIDLIST>(list));
    item.target.Attach(scratch.CopyOut());
    scratch.Detach();
    item.unresolvedPath.clear();
}

std::unique_ptr<BarItem> NewWaitingItem(const std::wstring& path) noexcept {
    std::unique_ptr<BarItem> item = NewStoredPathItem(path);
    if (!item) return nullptr;
    item->iconPending = true;
    item->targetPending = true;
    return item;
}

void GiveStoredTarget(BarItem& item, LPCITEMIDLIST list, bool keepName) noexcept {
    ShellPidl scratch(const_cast<LPITEMIDLIST>(list));
    LPITEMIDLIST copy = scratch.CopyOut();
    scratch.Detach();
    if (!copy) {
        MarkItemUnavailable(item);  // memory is short: the stored path stays
        return;
    }
    item.target.Attach(copy);
    item.unresolvedPath.clear();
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
