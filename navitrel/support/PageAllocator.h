// An allocator for a container's one large block that takes pages straight
// from the system: freed, they go back whole, instead of leaving a hole the
// heap keeps committed among blocks that live on (see TextArena). A block
// smaller than the system's allocation granularity comes from the heap as
// always.
#pragma once

#include <windows.h>
#include <cstddef>
#include <new>
#include <vector>

template <typename T>
class PageAllocator {
public:
    using value_type = T;

    PageAllocator() noexcept = default;
    template <typename U>
    PageAllocator(const PageAllocator<U>&) noexcept {}

    T* allocate(size_t count) {
        if (count > size_t(-1) / sizeof(T)) throw std::bad_alloc();
        if (!OwnPages(count)) return static_cast<T*>(::operator new(count * sizeof(T)));
        void* pages = ::VirtualAlloc(nullptr, count * sizeof(T), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        if (!pages) throw std::bad_alloc();
        return static_cast<T*>(pages);
    }
    void deallocate(T* block, size_t count) noexcept {
        if (OwnPages(count))
            ::VirtualFree(block, 0, MEM_RELEASE);
        else
            ::operator delete(block);
    }

    template <typename U>
    bool operator==(const PageAllocator<U>&) const noexcept { return true; }
    template <typename U>
    bool operator!=(const PageAllocator<U>&) const noexcept { return false; }

private:
    static constexpr size_t kOwnPagesBytes = 64 * 1024;
    static bool OwnPages(size_t count) noexcept { return count * sizeof(T) >= kOwnPagesBytes; }
};

// A vector whose block comes from PageAllocator.
template <typename T>
using PageVector = std::vector<T, PageAllocator<T>>;
