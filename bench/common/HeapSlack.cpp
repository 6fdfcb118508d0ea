#include "HeapSlack.h"

#include <algorithm>

namespace bench {

namespace {

// Free entries smaller than this are left. A block asked for an entry is
// this much smaller than the entry, so that it fits with its header.
constexpr DWORD kSmallest = 32;
// A free entry is looked for again after the blocks of a round went in:
// a block may have been served from a larger entry, leaving its rest free.
constexpr int kRounds = 4;

}  // namespace

HeapSlack::HeapSlack() noexcept {
    blocks_ = static_cast<Block*>(
        ::VirtualAlloc(nullptr, kMostBlocks * sizeof(Block), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (!blocks_) return;
    HANDLE heaps[256];
    const DWORD count = std::min<DWORD>(::GetProcessHeaps(256, heaps), 256);
    for (DWORD i = 0; i < count; ++i)
        for (int round = 0; round < kRounds; ++round) TakeFreeRoom(heaps[i]);
}

HeapSlack::~HeapSlack() {
    for (size_t i = 0; i < count_; ++i) ::HeapFree(blocks_[i].heap, 0, blocks_[i].memory);
    if (blocks_) ::VirtualFree(blocks_, 0, MEM_RELEASE);
}

void HeapSlack::TakeFreeRoom(HANDLE heap) noexcept {
    // The free entries' sizes first: the heap is not changed while it is walked.
    DWORD sizes[4096];
    size_t found = 0;
    if (!::HeapLock(heap)) return;
    PROCESS_HEAP_ENTRY entry{};
    while (found < 4096 && ::HeapWalk(heap, &entry)) {
        const bool free = (entry.wFlags & (PROCESS_HEAP_ENTRY_BUSY | PROCESS_HEAP_REGION |
                                           PROCESS_HEAP_UNCOMMITTED_RANGE)) == 0;
        if (free && entry.cbData >= 2 * kSmallest) sizes[found++] = entry.cbData - kSmallest;
    }
    ::HeapUnlock(heap);
    std::sort(sizes, sizes + found, [](DWORD a, DWORD b) { return a > b; });
    for (size_t i = 0; i < found && count_ < kMostBlocks; ++i) {
        void* memory = ::HeapAlloc(heap, 0, sizes[i]);
        if (!memory) continue;
        blocks_[count_++] = Block{heap, memory};
        bytes_ += sizes[i];
    }
}

}  // namespace bench
