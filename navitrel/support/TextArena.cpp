/*
 * Hands out copies of texts from VirtualAlloc blocks chained newest first through previous, while
 * used_ counts the characters taken in the newest one. Clear walks the chain back and releases
 * each block whole.
 */
#include "support/TextArena.h"

#include <cwchar>
#include <new>

namespace {

// Pages are reserved in steps of the system's allocation granularity.
constexpr size_t kBlockBytes = 256 * 1024;

}  // namespace

std::wstring_view TextArena::Add(std::wstring_view text) {
    const size_t needed = text.size() + 1;
    // A text that does not fit starts a new block, and the rest of the old block stays unused.
    if (!last_ || last_->capacity - used_ < needed) {
        const size_t wanted = sizeof(Block) + needed * sizeof(wchar_t);
        // With a 16-byte header, a text of 200,000 characters wants 400,018 bytes and gets
        // 524,288; anything up to 256 KiB gets one 256 KiB block.
        const size_t bytes = wanted <= kBlockBytes ? kBlockBytes : (wanted + kBlockBytes - 1) / kBlockBytes * kBlockBytes;
        void* pages = ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        if (!pages) throw std::bad_alloc();
        Block* block = static_cast<Block*>(pages);
        block->previous = last_;
        block->capacity = (bytes - sizeof(Block)) / sizeof(wchar_t);
        last_ = block;
        used_ = 0;
    }
    wchar_t* at = reinterpret_cast<wchar_t*>(last_ + 1) + used_;
    if (!text.empty()) std::wmemcpy(at, text.data(), text.size());
    at[text.size()] = L'\0';
    used_ += needed;
    return std::wstring_view(at, text.size());
}

void TextArena::Clear() noexcept {
    while (last_) {
        Block* previous = last_->previous;
        ::VirtualFree(last_, 0, MEM_RELEASE);
        last_ = previous;
    }
    used_ = 0;
}
