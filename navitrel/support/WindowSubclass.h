// A window subclassed for one handler (comctl32 SetWindowSubclass): the
// handler sees each message first and passes on what it does not handle to
// the window's own procedure (and subclasses made before). The subclass
// removes itself when its owner ends, or earlier when the window is destroyed
// (WM_NCDESTROY, which its handler still hears of). Several subclasses may sit on one window: each is told
// apart by its own address. A handler that throws gets the entry firewall:
// the window's procedure answers the message.
//
//   class Foo : public SubclassHandler {
//       bool OnSubclassMessage(HWND, UINT, WPARAM, LPARAM, LRESULT& result) override;
//       WindowSubclass subclass_;   // subclass_.Attach(control, this)
//   };
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "support/EntryFirewall.h"

class SubclassHandler {
public:
    // true when the message is handled; result is then its answer.
    virtual bool OnSubclassMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;

protected:
    ~SubclassHandler() = default;
};

class WindowSubclass {
public:
    WindowSubclass() noexcept = default;
    ~WindowSubclass() { Detach(); }
    WindowSubclass(const WindowSubclass&) = delete;
    WindowSubclass& operator=(const WindowSubclass&) = delete;

    // Subclasses hwnd for handler; a window subclassed before is let go first.
    // Called on the window's thread.
    bool Attach(HWND hwnd, SubclassHandler* handler) noexcept {
        Detach();
        if (!hwnd || !handler) return false;
        if (!::SetWindowSubclass(hwnd, &WindowSubclass::Procedure, Id(), reinterpret_cast<DWORD_PTR>(this)))
            return false;
        hwnd_ = hwnd;
        handler_ = handler;
        return true;
    }

    void Detach() noexcept {
        if (!hwnd_) return;
        ::RemoveWindowSubclass(hwnd_, &WindowSubclass::Procedure, Id());
        hwnd_ = nullptr;
        handler_ = nullptr;
    }

    HWND Hwnd() const noexcept { return hwnd_; }

    // The window's own procedure (and earlier subclasses) for a message.
    static LRESULT CallNext(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
        return ::DefSubclassProc(hwnd, msg, wParam, lParam);
    }

private:
    UINT_PTR Id() const noexcept { return reinterpret_cast<UINT_PTR>(this); }

    static LRESULT CALLBACK Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                      DWORD_PTR data) noexcept {
        auto* self = reinterpret_cast<WindowSubclass*>(data);
        if (msg == WM_NCDESTROY) {
            // The handler hears of the end; the window's own procedure answers.
            SubclassHandler* handler = self->handler_;
            self->Detach();
            if (handler) {
                LRESULT ignored = 0;
                GuardedEntry([&] { return handler->OnSubclassMessage(hwnd, msg, wParam, lParam, ignored); },
                             [] { return false; });
            }
            return CallNext(hwnd, msg, wParam, lParam);
        }
        return GuardedEntry(
            [&] {
                LRESULT result = 0;
                if (self->handler_ && self->handler_->OnSubclassMessage(hwnd, msg, wParam, lParam, result))
                    return result;
                return CallNext(hwnd, msg, wParam, lParam);
            },
            [&] { return CallNext(hwnd, msg, wParam, lParam); });
    }

    HWND hwnd_ = nullptr;
    SubclassHandler* handler_ = nullptr;
};
