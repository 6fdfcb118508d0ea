// The room the process's heaps hold committed but free, taken up while one
// lives. A heap serves what fits in that room without committing more, so a
// figure of private bytes taken after a set-up counts only what did not fit
// in what the set-up left free: more of a small floor than of a large bar,
// and a different share in each process. With the room taken up, each
// figure counts what the measured work commits itself.
#pragma once

#include <windows.h>
#include <cstddef>

namespace bench {

class HeapSlack {
public:
    // Takes up the free room of every heap of the process.
    HeapSlack() noexcept;
    // Gives it back.
    ~HeapSlack();
    HeapSlack(const HeapSlack&) = delete;
    HeapSlack& operator=(const HeapSlack&) = delete;

    // The free bytes taken up.
    size_t Bytes() const noexcept { return bytes_; }

private:
    struct Block {
        HANDLE heap;
        void* memory;
    };
    static constexpr size_t kMostBlocks = 1 << 16;

    void TakeFreeRoom(HANDLE heap) noexcept;

    Block* blocks_ = nullptr;  // pages of their own, outside every heap
    size_t count_ = 0;
    size_t bytes_ = 0;
};

}  // namespace bench
