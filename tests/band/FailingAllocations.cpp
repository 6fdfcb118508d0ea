#include "FailingAllocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

thread_local std::size_t t_failFrom = 0;  // 0: nothing fails
std::atomic<std::size_t> g_failed{0};

}  // namespace

// Served from the C heap, as the library's own operator new does, so the
// library's operator delete frees what this one gave.
void* operator new(std::size_t size) {
    if (t_failFrom && size >= t_failFrom) {
        ++g_failed;
        throw std::bad_alloc();
    }
    for (;;) {
        if (void* block = std::malloc(size ? size : 1)) return block;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

namespace bandtest {

FailLargeAllocations::FailLargeAllocations(std::size_t bytes) : before_(g_failed.load()) { t_failFrom = bytes; }

FailLargeAllocations::~FailLargeAllocations() { t_failFrom = 0; }

std::size_t FailLargeAllocations::Failed() const { return g_failed.load() - before_; }

}  // namespace bandtest
