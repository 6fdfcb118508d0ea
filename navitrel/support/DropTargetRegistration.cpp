/*
 * Holds at most one drop-target registration. window_ is set only after RegisterDragDrop succeeds,
 * so Revoke never undoes a failed registration.
 */
#include "support/DropTargetRegistration.h"

HRESULT DropTargetRegistration::Register(HWND window, IDropTarget* target) noexcept {
    Revoke();
    const HRESULT hr = ::RegisterDragDrop(window, target);  // OLE keeps its own reference
    if (SUCCEEDED(hr)) window_ = window;
    return hr;
}

void DropTargetRegistration::Revoke() noexcept {
    if (!window_) return;
    ::RevokeDragDrop(window_);
    window_ = nullptr;
}
