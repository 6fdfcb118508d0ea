/*
 * Routes a subclassed window's messages to a SubclassHandler through one static comctl32 subclass
 * procedure, which finds its WindowSubclass in the reference data. Messages the handler declines
 * or throws on go to DefSubclassProc.
 */
#include "ui/WindowSubclass.h"

#include <commctrl.h>

namespace {
// One ID for every subclass of ours; the data (the WindowSubclass) tells them apart.
constexpr UINT_PTR kSubclassId = 0x4E56;
}  // namespace

bool WindowSubclass::Attach(HWND hwnd, SubclassHandler* handler) noexcept {
    // Letting any earlier window go first means one object subclasses at most one window. If
    // either argument is null or SetWindowSubclass fails, the object is left detached.
    Detach();
    if (!hwnd || !handler) return false;
    if (!::SetWindowSubclass(hwnd, &WindowSubclass::Procedure, kSubclassId,
                             reinterpret_cast<DWORD_PTR>(this)))
        return false;
    hwnd_ = hwnd;
    handler_ = handler;
    return true;
}

void WindowSubclass::Detach() noexcept {
    if (!hwnd_) return;
    ::RemoveWindowSubclass(hwnd_, &WindowSubclass::Procedure, kSubclassId);
    hwnd_ = nullptr;
    handler_ = nullptr;
}

LRESULT WindowSubclass::CallNext(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
    return ::DefSubclassProc(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK WindowSubclass::Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<WindowSubclass*>(data);
    // Detaching before the window is gone leaves hwnd_ null, so the destructor does not try to
    // remove a subclass from a destroyed window.
    if (msg == WM_NCDESTROY) {
        self->Detach();
        return ::DefSubclassProc(hwnd, msg, wParam, lParam);
    }
    LRESULT result = 0;
    try {
        if (self->handler_ && self->handler_->OnSubclassMessage(hwnd, msg, wParam, lParam, result))
            return result;
    } catch (...) {
        // Nothing leaves a window procedure: the control's own procedure answers.
    }
    return ::DefSubclassProc(hwnd, msg, wParam, lParam);
}
