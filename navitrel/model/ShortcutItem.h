// Making shortcut entries from shell item identifier lists.
#pragma once

#include <windows.h>
#include <shlobj.h>
#include <memory>
#include <string>

#include "model/BarItem.h"

// Icon edge of a shortcut's shell icon, in pixels.
constexpr int kShortcutIconSize = 128;

// A new shortcut for list: its own copy of the list, the editing name, the
// 128-pixel icon, no image. The caller keeps list. Null only when memory is short.
std::unique_ptr<BarItem> NewShortcutItem(LPCITEMIDLIST list) noexcept;

// A shortcut whose stored path does not resolve now (a drive or share that
// is not there, a target deleted since): no target, the path as its name
// and unresolved path, the neutral "unavailable" icon, no image. Opening it
// does nothing. Null only when memory is short.
std::unique_ptr<BarItem> NewUnavailableItem(const std::wstring& path) noexcept;

// The item's target becomes a copy of list; the previous target is freed.
void SetItemTarget(BarItem& item, LPCITEMIDLIST list) noexcept;
