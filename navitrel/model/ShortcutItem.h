// Making shortcut entries from shell item identifier lists.
#pragma once

#include <windows.h>
#include <shlobj.h>
#include <memory>
#include <string>
#include <string_view>

#include "model/BarItem.h"

// Icon edge of a shortcut's shell icon, in pixels.
constexpr int kShortcutIconSize = 128;

// When a new shortcut gets its icon: at once, or later from the bar's
// icon worker (the item is then marked as waiting for it).
enum class IconTiming { Now, Later };

// A new shortcut for list: its own copy of the list, the editing name, the
// 128-pixel icon (shared through the icon cache), no image. The caller keeps
// list. Null only when memory is short.
// With name given, that is the item's name and the shell is not asked for one.
std::unique_ptr<BarItem> NewShortcutItem(LPCITEMIDLIST list, IconTiming timing = IconTiming::Now,
                                         const std::wstring* name = nullptr) noexcept;
// The same for a list held already: the new shortcut shares it (one more
// owner, no copy).
std::unique_ptr<BarItem> NewShortcutItem(const SharedPidl& target, IconTiming timing = IconTiming::Now,
                                         const std::wstring* name = nullptr) noexcept;

// A shortcut whose stored path does not resolve now (a drive or share that
// is not there, a target deleted since): no target, the path as its name
// (or name, when given) and unresolved path, the neutral "unavailable" icon,
// no image. Opening it does nothing. Null only when memory is short.
std::unique_ptr<BarItem> NewUnavailableItem(std::wstring_view path, const std::wstring* name = nullptr) noexcept;
// The same with a path held already: the item shares it.
std::unique_ptr<BarItem> NewUnavailableItem(const SharedText& path, const std::wstring* name = nullptr) noexcept;

// The item's target becomes a copy of list; the previous target is freed.
void SetItemTarget(BarItem& item, LPCITEMIDLIST list) noexcept;

// A stored shortcut whose path is still being resolved: the path as its name
// (or name, when given) and unresolved path (saved back as it was read), no
// target, no image, its icon to come. Null only when memory is short.
std::unique_ptr<BarItem> NewWaitingItem(std::wstring_view path, const std::wstring* name = nullptr) noexcept;
std::unique_ptr<BarItem> NewWaitingItem(const SharedText& path, const std::wstring* name = nullptr) noexcept;
// The target of a waiting item arrived: it shares target (and, unless it
// keeps its stored name, takes the shell's name) and waits for its icon. An
// empty target makes it an unavailable one.
void GiveStoredTarget(BarItem& item, const SharedPidl& target, bool keepName) noexcept;
// The item has its target: its stored path is no longer kept.
void ForgetStoredPath(BarItem& item) noexcept;
// A waiting item whose path did not resolve becomes an unavailable one.
void MarkItemUnavailable(BarItem& item) noexcept;
