/*
 * Keeps one process-wide hook in an atomic pointer and runs it only when both the hook and the
 * target are non-null.
 */
#include "bar/RowDropTargetHook.h"

#include <atomic>

namespace {

std::atomic<RowDropTargetHook> g_hook{nullptr};

}  // namespace

void SetRowDropTargetHook(RowDropTargetHook hook) noexcept { g_hook.store(hook); }

void PassRowDropTarget(ComPtr<IDropTarget>& target) noexcept {
    const RowDropTargetHook hook = g_hook.load();
    if (hook && target) hook(target);
}
