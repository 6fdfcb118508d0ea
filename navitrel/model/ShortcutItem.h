// Making shortcut entries from shell item identifier lists.
#pragma once

#include <windows.h>
#include <shlobj.h>
#include <memory>
#include <string>

#include "model/BarItem.h"

// Icon edge of a shortcut's shell icon, in pixels.
constexpr int kShortcutIconSize = 128;

// When a new shortcut gets its icon: at once, or later from the bar's
// background icon loader (the item is then marked as waiting for it).
enum class IconTiming { Now, Later };

// A new shortcut for list: its own copy of the list, the editing name, the
// 128-pixel icon (shared through the icon cache), no image. The caller keeps
// list. Null only when memory is short.
std::unique_ptr<BarItem> NewShortcutItem(LPCITEMIDLIST list, IconTiming timing = IconTiming::Now) noexcept;

// A shortcut whose stored path does not resolve now (a drive or share that
// is not there, a target deleted since): no target, the path as its name
// and unresolved path, the neutral "unavailable" icon, no image. Opening it
// does nothing. Null only when memory is short.
std::unique_ptr<BarItem> NewUnavailableItem(const std::wstring& path) noexcept;

// The item's target becomes a copy of list; the previous target is freed.
void SetItemTarget(BarItem& item, LPCITEMIDLIST list) noexcept;
