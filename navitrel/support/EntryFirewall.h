// The firewall at every way into our code from outside: COM methods, the
// DLL's exports, window and dialog procedures, subclass procedures and thread
// entries. Nothing thrown below an entry leaves it; code below throws as it
// likes and keeps a try block of its own only where a failure has a meaning
// there (a file set aside, a row left out).
//
//   STDMETHODIMP Foo::Bar(int* out) noexcept {
//       return ComEntry([&] { *out = Compute(); return S_OK; });
//   }
//   -> std::bad_alloc becomes E_OUTOFMEMORY, anything else E_UNEXPECTED.
//
//   return GuardedEntry([&] { return self->OnMessage(msg, wParam, lParam); },
//                       [&] { return ::DefWindowProcW(hwnd, msg, wParam, lParam); });
//   -> a throw gets the fallback's answer (a window's default procedure,
//      FALSE for a dialog procedure, an exit code for a thread).
#pragma once

#include <windows.h>
#include <new>

// The result that stands for the exception being handled. Only inside a catch block.
inline HRESULT CaughtExceptionResult() noexcept {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

// Runs body, which returns an HRESULT, at a COM entry.
template <class Body>
HRESULT ComEntry(Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return CaughtExceptionResult();
    }
}

// Runs body at an entry whose answer is not an HRESULT; when body throws, the
// answer is fallback's.
template <class Body, class Fallback>
auto GuardedEntry(Body&& body, Fallback&& fallback) noexcept -> decltype(body()) {
    try {
        return body();
    } catch (...) {
        return fallback();
    }
}
