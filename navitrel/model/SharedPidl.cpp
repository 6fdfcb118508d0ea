/*
 * Lets copies of one owner share a single heap Block holding the ShellPidl and an owner count that
 * starts at 1. Each copy increments the count with an interlocked call, Reset decrements it, and
 * the last owner deletes the Block, which frees the list through ShellPidl.
 */
#include "model/SharedPidl.h"

#include <new>

struct SharedPidl::Block {
    explicit Block(LPITEMIDLIST list) noexcept : pidl(list) {}
    volatile LONG owners = 1;
    ShellPidl pidl;
};

SharedPidl::SharedPidl(const SharedPidl& other) noexcept : block_(other.block_) {
    if (block_) ::InterlockedIncrement(&block_->owners);
}

SharedPidl& SharedPidl::operator=(const SharedPidl& other) noexcept {
    // The other share is counted before this one is given up, so a shared Block never drops to
    // zero in between.
    if (other.block_ != block_) {
        if (other.block_) ::InterlockedIncrement(&other.block_->owners);
        Reset();
        block_ = other.block_;
    }
    return *this;
}

SharedPidl& SharedPidl::operator=(SharedPidl&& other) noexcept {
    if (this != &other) {
        Reset();
        block_ = other.block_;
        other.block_ = nullptr;
    }
    return *this;
}

SharedPidl SharedPidl::Adopt(LPITEMIDLIST list) noexcept {
    if (!list) return SharedPidl();
    Block* block = new (std::nothrow) Block(list);
    // With no Block the list is freed here, and SharedPidl(nullptr) is empty.
    if (!block) FreeShellMemory(list);
    return SharedPidl(block);
}

SharedPidl SharedPidl::CopyOf(LPCITEMIDLIST list) noexcept {
    // Borrowed for the copy only; handed back below.
    ShellPidl borrowed(const_cast<LPITEMIDLIST>(list));
    LPITEMIDLIST copy = borrowed.CopyOut();
    // Detached so that borrowed's destructor leaves the caller's list alone.
    borrowed.Detach();
    return Adopt(copy);
}

SharedPidl SharedPidl::Parse(const wchar_t* path) noexcept {
    ShellPidl parsed;
    if (!parsed.ParsePath(path)) return SharedPidl();
    return Adopt(parsed.Detach());
}

void SharedPidl::Reset() noexcept {
    Block* block = block_;
    // Cleared before the count drops, so this owner never points at a deleted Block.
    block_ = nullptr;
    if (block && ::InterlockedDecrement(&block->owners) == 0) delete block;
}

const ShellPidl& SharedPidl::Shell() const noexcept {
    // A static empty list keeps the returned reference valid when there is no Block.
    static const ShellPidl none;
    return block_ ? block_->pidl : none;
}
