// A window's registration as an OLE drop target, owned: Register makes it,
// Revoke (or the destructor) takes it back. OLE holds a reference to the
// target while the registration stands, so its owner must revoke it before
// the target can go.
#pragma once

#include <windows.h>
#include <ole2.h>

class DropTargetRegistration {
public:
    DropTargetRegistration() noexcept = default;
    DropTargetRegistration(const DropTargetRegistration&) = delete;
    DropTargetRegistration& operator=(const DropTargetRegistration&) = delete;
    ~DropTargetRegistration() { Revoke(); }

    // Registers target for window; an earlier registration is revoked first.
    HRESULT Register(HWND window, IDropTarget* target) noexcept;
    // Takes the registration back; does nothing when there is none.
    void Revoke() noexcept;
    bool Registered() const noexcept { return window_ != nullptr; }

private:
    HWND window_ = nullptr;
};
