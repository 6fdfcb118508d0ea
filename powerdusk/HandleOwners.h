// Owners for the handles, GDI objects and COM pointers the launcher holds.
// The launcher is a program of its own and carries its own small set of owners.
#pragma once

#include <windows.h>
#include <unknwn.h>

namespace powerdusk {

// Owner of one handle of a kind described by Traits:
//   using Handle = ...;  static void Close(Handle);   (a null handle is "none")
template <class Traits>
class UniqueHandle {
public:
    using Handle = typename Traits::Handle;

    UniqueHandle() noexcept = default;
    explicit UniqueHandle(Handle h) noexcept : h_(h) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : h_(other.Release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    ~UniqueHandle() { Reset(); }

    Handle Get() const noexcept { return h_; }
    explicit operator bool() const noexcept { return h_ != nullptr; }

    void Reset(Handle h = nullptr) noexcept {
        if (h_ != h) {
            Handle old = h_;
            h_ = h;
            if (old) Traits::Close(old);
        }
    }
    Handle Release() noexcept {
        Handle h = h_;
        h_ = nullptr;
        return h;
    }
    // Address for an out-parameter; what was held is closed first.
    Handle* Put() noexcept {
        Reset();
        return &h_;
    }

private:
    Handle h_ = nullptr;
};

namespace owner_traits {
struct Kernel {
    using Handle = HANDLE;
    static void Close(Handle h) { ::CloseHandle(h); }
};
struct Font {
    using Handle = HFONT;
    static void Close(Handle h) { ::DeleteObject(h); }
};
struct Icon {
    using Handle = HICON;
    static void Close(Handle h) { ::DestroyIcon(h); }
};
struct Global {
    using Handle = HGLOBAL;
    static void Close(Handle h) { ::GlobalFree(h); }
};
struct Local {
    using Handle = HLOCAL;
    static void Close(Handle h) { ::LocalFree(h); }
};
}  // namespace owner_traits

using UniqueKernelHandle = UniqueHandle<owner_traits::Kernel>;
using UniqueFont = UniqueHandle<owner_traits::Font>;
using UniqueIcon = UniqueHandle<owner_traits::Icon>;
using UniqueGlobal = UniqueHandle<owner_traits::Global>;
using UniqueLocal = UniqueHandle<owner_traits::Local>;

// A window's device context from GetDC (the screen's for no window), released with ReleaseDC.
class WindowDc {
public:
    explicit WindowDc(HWND hwnd) noexcept : hwnd_(hwnd), dc_(::GetDC(hwnd)) {}
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    ~WindowDc() {
        if (dc_) ::ReleaseDC(hwnd_, dc_);
    }
    HDC Get() const noexcept { return dc_; }

private:
    HWND hwnd_;
    HDC dc_;
};

// BeginPaint/EndPaint around one WM_PAINT.
class PaintScope {
public:
    explicit PaintScope(HWND hwnd) noexcept : hwnd_(hwnd) { dc_ = ::BeginPaint(hwnd, &paint_); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    ~PaintScope() { ::EndPaint(hwnd_, &paint_); }
    HDC Dc() const noexcept { return dc_; }

private:
    HWND hwnd_;
    HDC dc_;
    PAINTSTRUCT paint_{};
};

// Selects a GDI object into a DC for one scope.
class SelectScope {
public:
    SelectScope(HDC dc, HGDIOBJ object) noexcept : dc_(dc), old_(::SelectObject(dc, object)) {}
    SelectScope(const SelectScope&) = delete;
    SelectScope& operator=(const SelectScope&) = delete;
    ~SelectScope() {
        if (old_ && old_ != HGDI_ERROR) ::SelectObject(dc_, old_);
    }

private:
    HDC dc_;
    HGDIOBJ old_;
};

// A counted COM reference, released when the owner ends.
template <class T>
class ComRef {
public:
    ComRef() noexcept = default;
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ComRef(ComRef&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
    ComRef& operator=(ComRef&& other) noexcept {
        if (this != &other) {
            Reset();
            p_ = other.p_;
            other.p_ = nullptr;
        }
        return *this;
    }
    ~ComRef() { Reset(); }

    T* Get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    void Reset() noexcept {
        if (p_) {
            T* p = p_;
            p_ = nullptr;
            p->Release();
        }
    }
    T** Put() noexcept {
        Reset();
        return &p_;
    }
    void** PutVoid() noexcept { return reinterpret_cast<void**>(Put()); }

private:
    T* p_ = nullptr;
};

}  // namespace powerdusk
