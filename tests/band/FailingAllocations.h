// Memory that runs out on one thread: while a FailLargeAllocations lives,
// every allocation of at least a given size made through operator new on the
// thread that made it throws std::bad_alloc, as a full address space does.
// This program's operator new is replaced for that (FailingAllocations.cpp);
// other threads and smaller allocations are served as always.
#pragma once

#include <cstddef>

namespace bandtest {

class FailLargeAllocations {
public:
    explicit FailLargeAllocations(std::size_t bytes);
    ~FailLargeAllocations();
    FailLargeAllocations(const FailLargeAllocations&) = delete;
    FailLargeAllocations& operator=(const FailLargeAllocations&) = delete;

    // Allocations refused so far.
    std::size_t Failed() const;

private:
    std::size_t before_;
};

}  // namespace bandtest
