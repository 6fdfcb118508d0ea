// A counted COM interface pointer: the one owner of every COM reference.
#pragma once

#include <windows.h>
#include <unknwn.h>
#include <utility>

template <class T>
class ComPtr {
public:
    ComPtr() noexcept = default;
    ComPtr(std::nullptr_t) noexcept {}
    // Takes a new reference to p.
    explicit ComPtr(T* p) noexcept : p_(p) { if (p_) p_->AddRef(); }
    ComPtr(const ComPtr& other) noexcept : p_(other.p_) { if (p_) p_->AddRef(); }
    ComPtr(ComPtr&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
    ~ComPtr() { Reset(); }

    ComPtr& operator=(const ComPtr& other) noexcept {
        if (this != &other) {
            T* old = p_;
            p_ = other.p_;
            if (p_) p_->AddRef();
            if (old) old->Release();
        }
        return *this;
    }
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other) {
            Reset();
            p_ = other.p_;
            other.p_ = nullptr;
        }
        return *this;
    }
    ComPtr& operator=(std::nullptr_t) noexcept { Reset(); return *this; }

    T* Get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }

    // Releases what is held and gives the address for an out-parameter.
    T** Put() noexcept { Reset(); return &p_; }
    void** PutVoid() noexcept { return reinterpret_cast<void**>(Put()); }

    void Reset() noexcept {
        if (p_) {
            T* old = p_;
            p_ = nullptr;
            old->Release();
        }
    }
    // Takes over a reference the caller already owns.
    void Attach(T* p) noexcept { Reset(); p_ = p; }
    // Gives up the reference without releasing it.
    T* Detach() noexcept { T* p = p_; p_ = nullptr; return p; }

    // Hands out a new reference through an out-parameter.
    HRESULT CopyTo(T** out) const noexcept {
        if (!out) return E_POINTER;
        *out = p_;
        if (p_) p_->AddRef();
        return S_OK;
    }

    template <class U>
    HRESULT As(ComPtr<U>& out) const noexcept {
        if (!p_) { out.Reset(); return E_POINTER; }
        return p_->QueryInterface(__uuidof(U), out.PutVoid());
    }

    HRESULT CoCreate(REFCLSID clsid, DWORD context = CLSCTX_INPROC_SERVER) noexcept {
        return CoCreateInstance(clsid, nullptr, context, __uuidof(T), PutVoid());
    }

private:
    T* p_ = nullptr;
};
