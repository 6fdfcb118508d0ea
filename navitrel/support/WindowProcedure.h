// The window procedure of a window class whose windows each belong to an
// object of T. The object is CreateWindowExW's last argument; the window
// keeps it (GWLP_USERDATA) from WM_NCCREATE until WM_NCDESTROY has been
// handled, or until the object lets go first (Forget). Every message in
// between goes to
//     LRESULT T::WindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// behind the entry firewall. Messages of a window without its object, and a
// message whose handler throws, get the default answer:
//     static LRESULT T::DefaultMessage(HWND, UINT, WPARAM, LPARAM) noexcept;
// DefWindowProcW unless T declares its own (a superclass calls the control's).
//
//   class Foo : public WindowProcedure<Foo> {
//       friend class WindowProcedure<Foo>;
//       LRESULT WindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
//   };
//   wc.lpfnWndProc = Foo::Procedure;
//   ::CreateWindowExW(..., ModuleInstance(), this);
#pragma once

#include <windows.h>

#include "support/EntryFirewall.h"

template <class T>
class WindowProcedure {
public:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
        T* self = nullptr;
        if (msg == WM_NCCREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            self = create ? static_cast<T*>(create->lpCreateParams) : nullptr;
            ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        } else {
            self = Owner(hwnd);
        }
        if (!self) return T::DefaultMessage(hwnd, msg, wParam, lParam);
        // The object hears of WM_NCDESTROY (and may end in it); the window
        // forgets it afterwards, whatever the handler did.
        const ForgetAtEnd forget{msg == WM_NCDESTROY ? hwnd : nullptr};
        return GuardedEntry([&] { return self->WindowMessage(hwnd, msg, wParam, lParam); },
                            [&] { return T::DefaultMessage(hwnd, msg, wParam, lParam); });
    }

    // The object a window of the class belongs to, or null.
    static T* Owner(HWND hwnd) noexcept {
        return hwnd ? reinterpret_cast<T*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA)) : nullptr;
    }

    // The window lets go of its object: its later messages get the default answer.
    static void Forget(HWND hwnd) noexcept {
        if (hwnd) ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    }

    static LRESULT DefaultMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
        return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    }

protected:
    WindowProcedure() noexcept = default;
    ~WindowProcedure() = default;

private:
    struct ForgetAtEnd {
        HWND hwnd;
        ~ForgetAtEnd() { Forget(hwnd); }
    };
};
