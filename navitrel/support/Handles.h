// RAII owners for Win32 handles, GDI objects, shell memory, BSTRs and VARIANTs.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <utility>

// Owner of one handle of a kind described by Traits:
//   static Handle Invalid();  static void Close(Handle);
template <class Traits>
class UniqueHandle {
public:
    using Handle = typename Traits::Handle;

    // Starts empty, holding the traits' invalid value, so the destructor closes nothing.
    UniqueHandle() noexcept : h_(Traits::Invalid()) {}
    // Takes ownership as given; nothing checks that h is of the traits' kind.
    explicit UniqueHandle(Handle h) noexcept : h_(h) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    // Moves leave the source empty, so exactly one owner closes the handle.
    UniqueHandle(UniqueHandle&& other) noexcept : h_(other.Release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        // Release empties other before Reset closes what this held, so the moved handle is never
        // closed.
        if (this != &other) Reset(other.Release());
        return *this;
    }
    ~UniqueHandle() { Reset(); }

    Handle Get() const noexcept { return h_; }
    // Compares with the traits' invalid value, which is null or INVALID_HANDLE_VALUE depending on
    // the kind.
    bool Valid() const noexcept { return h_ != Traits::Invalid(); }
    explicit operator bool() const noexcept { return Valid(); }

    // Resetting to the handle already held does nothing, so the owner never closes a handle it
    // keeps. The new value is stored before the old one is closed.
    void Reset(Handle h = Traits::Invalid()) noexcept {
        if (h_ != h) {
            Handle old = h_;
            h_ = h;
            if (old != Traits::Invalid()) Traits::Close(old);
        }
    }
    // Gives up ownership.
    Handle Release() noexcept {
        // The caller then owns h and must close it; the owner is left empty.
        Handle h = h_;
        h_ = Traits::Invalid();
        return h;
    }
    // Address for an out-parameter; what was held is closed first.
    Handle* Put() noexcept { Reset(); return &h_; }

private:
    Handle h_;
};

namespace handle_traits {
// For handles that fail as null, such as events, threads and processes.
struct Kernel {
    using Handle = HANDLE;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle h) { ::CloseHandle(h); }
};
// For CreateFileW handles, whose failure value is INVALID_HANDLE_VALUE rather than null.
struct File {
    using Handle = HANDLE;
    static Handle Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(Handle h) { ::CloseHandle(h); }
};
// One trait serves every GDI object type that DeleteObject frees. The object must not be selected
// into a DC when it is closed.
template <class T>
struct GdiObject {
    using Handle = T;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle h) { ::DeleteObject(h); }
};
struct Icon {
    using Handle = HICON;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle h) { ::DestroyIcon(h); }
};
// For DCs from CreateCompatibleDC; a DC from GetDC belongs in WindowDc, which releases it instead.
struct MemoryDc {
    using Handle = HDC;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle h) { ::DeleteDC(h); }
};
struct Menu {
    using Handle = HMENU;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle h) { ::DestroyMenu(h); }
};
struct RegKey {
    using Handle = HKEY;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle h) { ::RegCloseKey(h); }
};
struct Module {
    using Handle = HMODULE;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle h) { ::FreeLibrary(h); }
};
// DestroyWindow works only on the thread that made the window, so the owner must end there.
struct Window {
    using Handle = HWND;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle h) { ::DestroyWindow(h); }
};
// FindFirstFileW fails with INVALID_HANDLE_VALUE, and its handle is closed with FindClose, not
// CloseHandle.
struct FindFile {
    using Handle = HANDLE;
    static Handle Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(Handle h) { ::FindClose(h); }
};
// For memory that COM and the shell hand out with CoTaskMemAlloc, such as strings from
// out-parameters.
struct CoTaskMem {
    using Handle = void*;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle h) { ::CoTaskMemFree(h); }
};
}  // namespace handle_traits

using UniqueKernelHandle = UniqueHandle<handle_traits::Kernel>;
using UniqueFileHandle = UniqueHandle<handle_traits::File>;
using UniqueHBitmap = UniqueHandle<handle_traits::GdiObject<HBITMAP>>;
using UniqueHFont = UniqueHandle<handle_traits::GdiObject<HFONT>>;
using UniqueHBrush = UniqueHandle<handle_traits::GdiObject<HBRUSH>>;
using UniqueHPen = UniqueHandle<handle_traits::GdiObject<HPEN>>;
using UniqueHRgn = UniqueHandle<handle_traits::GdiObject<HRGN>>;
using UniqueHIcon = UniqueHandle<handle_traits::Icon>;
using UniqueMemoryDc = UniqueHandle<handle_traits::MemoryDc>;
using UniqueHMenu = UniqueHandle<handle_traits::Menu>;
using UniqueHKey = UniqueHandle<handle_traits::RegKey>;
using UniqueHModule = UniqueHandle<handle_traits::Module>;
using UniqueCoTaskMem = UniqueHandle<handle_traits::CoTaskMem>;
using UniqueFindHandle = UniqueHandle<handle_traits::FindFile>;
using UniqueHWnd = UniqueHandle<handle_traits::Window>;

// A window's device context from GetDC, released with ReleaseDC.
class WindowDc {
public:
    // GetDC of a null window gives the screen's DC. hwnd_ is kept because ReleaseDC needs the same
    // window.
    explicit WindowDc(HWND hwnd) noexcept : hwnd_(hwnd), dc_(::GetDC(hwnd)) {}
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    ~WindowDc() { if (dc_) ::ReleaseDC(hwnd_, dc_); }
    HDC Get() const noexcept { return dc_; }
    explicit operator bool() const noexcept { return dc_ != nullptr; }

private:
    HWND hwnd_;
    HDC dc_;
};

// A window's whole-window device context (frame included) from GetWindowDC.
class WindowFrameDc {
public:
    // Drawing here reaches the non-client area, at coordinates measured from the window's top-left
    // corner.
    explicit WindowFrameDc(HWND hwnd) noexcept : hwnd_(hwnd), dc_(::GetWindowDC(hwnd)) {}
    WindowFrameDc(const WindowFrameDc&) = delete;
    WindowFrameDc& operator=(const WindowFrameDc&) = delete;
    ~WindowFrameDc() { if (dc_) ::ReleaseDC(hwnd_, dc_); }
    HDC Get() const noexcept { return dc_; }
    explicit operator bool() const noexcept { return dc_ != nullptr; }

private:
    HWND hwnd_;
    HDC dc_;
};

// BeginPaint/EndPaint around one WM_PAINT.
class PaintScope {
public:
    // BeginPaint validates the update region, and EndPaint, always called by the destructor, ends
    // the paint. A WM_PAINT left unvalidated keeps arriving.
    explicit PaintScope(HWND hwnd) noexcept : hwnd_(hwnd) { dc_ = ::BeginPaint(hwnd, &ps_); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    ~PaintScope() { ::EndPaint(hwnd_, &ps_); }
    HDC Dc() const noexcept { return dc_; }
    const PAINTSTRUCT& Paint() const noexcept { return ps_; }

private:
    HWND hwnd_;
    HDC dc_;
    PAINTSTRUCT ps_{};
};

// Selects a GDI object into a DC and selects the previous one back at scope end.
class SelectScope {
public:
    // A null object selects nothing, leaving old_ null so the destructor restores nothing.
    SelectScope(HDC dc, HGDIOBJ obj) noexcept : dc_(dc), old_(obj ? ::SelectObject(dc, obj) : nullptr) {}
    SelectScope(const SelectScope&) = delete;
    SelectScope& operator=(const SelectScope&) = delete;
    // HGDI_ERROR marks a failed selection, so there is nothing to put back. The selected object
    // must outlive this scope.
    ~SelectScope() { if (old_ && old_ != HGDI_ERROR) ::SelectObject(dc_, old_); }

private:
    HDC dc_;
    HGDIOBJ old_;
};

// Owner of a BSTR.
class UniqueBstr {
public:
    UniqueBstr() noexcept = default;
    // A null text gives a null BSTR, which COM reads as empty.
    explicit UniqueBstr(const wchar_t* text) noexcept : b_(text ? ::SysAllocString(text) : nullptr) {}
    UniqueBstr(const UniqueBstr&) = delete;
    UniqueBstr& operator=(const UniqueBstr&) = delete;
    UniqueBstr(UniqueBstr&& other) noexcept : b_(other.Release()) {}
    UniqueBstr& operator=(UniqueBstr&& other) noexcept {
        if (this != &other) { Reset(); b_ = other.Release(); }
        return *this;
    }
    ~UniqueBstr() { Reset(); }

    BSTR Get() const noexcept { return b_; }
    BSTR* Put() noexcept { Reset(); return &b_; }
    BSTR Release() noexcept { BSTR b = b_; b_ = nullptr; return b; }
    void Reset() noexcept { if (b_) { ::SysFreeString(b_); b_ = nullptr; } }
    // SysStringLen counts characters, not bytes, and a null BSTR counts as 0.
    UINT Length() const noexcept { return b_ ? ::SysStringLen(b_) : 0; }
    // Never null: an empty text for a null BSTR.
    const wchar_t* Text() const noexcept { return b_ ? b_ : L""; }

private:
    BSTR b_ = nullptr;
};

// Owner of a VARIANT, cleared at scope end.
class UniqueVariant {
public:
    // VariantInit makes it VT_EMPTY, so clearing an unused variant at scope end is harmless.
    UniqueVariant() noexcept { ::VariantInit(&v_); }
    UniqueVariant(const UniqueVariant&) = delete;
    UniqueVariant& operator=(const UniqueVariant&) = delete;
    ~UniqueVariant() { ::VariantClear(&v_); }
    VARIANT* Get() noexcept { return &v_; }
    const VARIANT* Get() const noexcept { return &v_; }
    // Clears first, releasing any string or interface held, so a callee filling the out-parameter
    // leaks nothing.
    VARIANT* Put() noexcept { ::VariantClear(&v_); return &v_; }

private:
    VARIANT v_;
};

// A critical section entered for one scope.
class CriticalSectionLock {
public:
    // The section must be initialised and must outlive the lock. The same thread may nest locks,
    // since critical sections count re-entry.
    explicit CriticalSectionLock(CRITICAL_SECTION& cs) noexcept : cs_(cs) { ::EnterCriticalSection(&cs_); }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;
    ~CriticalSectionLock() { ::LeaveCriticalSection(&cs_); }

private:
    CRITICAL_SECTION& cs_;
};
