// Where the bar shows a shortcut row's own drop target (the one its shell item
// gives) before it hands a drag on to it.
//
// Nothing is asked of anyone unless a hook is set: tests set one to put a
// target of their own in front of the shell's, which counts the calls the
// row's target gets. The hook runs on the bar's thread, inside the drag.
#pragma once

#include <windows.h>
#include <oleidl.h>

#include "support/ComPtr.h"

// May replace target with another that stands in front of it (and holds it).
using RowDropTargetHook = void (*)(ComPtr<IDropTarget>& target) noexcept;

// Sets the hook for every bar of the process (null: none).
void SetRowDropTargetHook(RowDropTargetHook hook) noexcept;

// Passes target through the hook, when one is set.
void PassRowDropTarget(ComPtr<IDropTarget>& target) noexcept;
