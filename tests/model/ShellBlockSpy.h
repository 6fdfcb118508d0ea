// Whether a block of the shell (COM task) allocator is still alive, answered by
// watching the allocator rather than asking it about an address: a freed block's
// address is soon handed out again by the heap (a window destroyed after the
// free is enough), so "the heap holds this address" says nothing about the
// block a test made. A malloc spy registered before the tests run records each
// block from its allocation to its free.
#pragma once

#include <windows.h>
#include <objidl.h>

#include <mutex>
#include <set>

class ShellBlockSpy final : public IMallocSpy {
public:
    static ShellBlockSpy& Instance() {
        static ShellBlockSpy* spy = Register();
        return *spy;
    }

    bool Registered() const { return registered_; }

    bool Alive(void* block) {
        std::lock_guard<std::mutex> hold(lock_);
        return block && live_.count(block) != 0;
    }

    // IUnknown: the spy lives as long as the process.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IMallocSpy) {
            *out = static_cast<IMallocSpy*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    SIZE_T STDMETHODCALLTYPE PreAlloc(SIZE_T size) override { return size; }
    void* STDMETHODCALLTYPE PostAlloc(void* actual) override {
        Track(actual);
        return actual;
    }
    void* STDMETHODCALLTYPE PreFree(void* request, BOOL) override {
        Forget(request);
        return request;
    }
    void STDMETHODCALLTYPE PostFree(BOOL) override {}
    SIZE_T STDMETHODCALLTYPE PreRealloc(void* request, SIZE_T size, void** newRequest, BOOL) override {
        std::lock_guard<std::mutex> hold(lock_);
        if (request) live_.erase(request);
        pendingOld_ = size ? request : nullptr;
        *newRequest = request;
        return size;
    }
    void* STDMETHODCALLTYPE PostRealloc(void* actual, BOOL) override {
        std::lock_guard<std::mutex> hold(lock_);
        // A failed reallocation leaves the old block in place.
        void* alive = actual ? actual : pendingOld_;
        if (alive) live_.insert(alive);
        pendingOld_ = nullptr;
        return actual;
    }
    void* STDMETHODCALLTYPE PreGetSize(void* request, BOOL) override { return request; }
    SIZE_T STDMETHODCALLTYPE PostGetSize(SIZE_T actual, BOOL) override { return actual; }
    void* STDMETHODCALLTYPE PreDidAlloc(void* request, BOOL) override { return request; }
    int STDMETHODCALLTYPE PostDidAlloc(void*, BOOL, int actual) override { return actual; }
    void STDMETHODCALLTYPE PreHeapMinimize() override {}
    void STDMETHODCALLTYPE PostHeapMinimize() override {}

private:
    ShellBlockSpy() = default;

    static ShellBlockSpy* Register() {
        ShellBlockSpy* spy = new ShellBlockSpy;
        spy->registered_ = SUCCEEDED(::CoRegisterMallocSpy(spy));
        return spy;
    }

    void Track(void* block) {
        if (!block) return;
        std::lock_guard<std::mutex> hold(lock_);
        live_.insert(block);
    }
    void Forget(void* block) {
        if (!block) return;
        std::lock_guard<std::mutex> hold(lock_);
        live_.erase(block);
    }

    std::mutex lock_;
    std::set<void*> live_;
    void* pendingOld_ = nullptr;
    bool registered_ = false;
};

// Registered while the test program starts, before any block a test checks.
inline const bool kShellBlockSpyRegistered = ShellBlockSpy::Instance().Registered();
