// A window subclassed for one owner (comctl32 SetWindowSubclass): the owner
// sees each message first and passes on what it does not handle. The
// subclass removes itself when its owner ends, or earlier when the window is
// destroyed (WM_NCDESTROY).
#pragma once

#include <windows.h>

class SubclassHandler {
public:
    // true when the message is handled; result is then its answer.
    virtual bool OnSubclassMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                   LRESULT& result) = 0;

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
    bool Attach(HWND hwnd, SubclassHandler* handler) noexcept;
    void Detach() noexcept;
    HWND Hwnd() const noexcept { return hwnd_; }

    // The window's own procedure (and earlier subclasses) for a message.
    static LRESULT CallNext(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept;

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR id, DWORD_PTR data);

    HWND hwnd_ = nullptr;
    SubclassHandler* handler_ = nullptr;
};
