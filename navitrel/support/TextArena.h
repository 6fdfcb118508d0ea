// Texts kept for a while and all let go at once, in blocks of pages of their
// own instead of the heap.
//
// A reader that holds every text of a long file until it is done with the
// file (and allocates them while the bar's thread makes its lasting records)
// would otherwise leave the heap full of holes where the texts were: the heap
// keeps them committed. Pages taken straight from the system go back whole.
#pragma once

#include <windows.h>
#include <cstddef>
#include <string_view>

class TextArena {
public:
    TextArena() noexcept = default;
    TextArena(const TextArena&) = delete;
    TextArena& operator=(const TextArena&) = delete;
    ~TextArena() { Clear(); }

    // A copy of text, followed by a terminating null, valid until Clear or
    // the arena's end; raises std::bad_alloc when no pages can be had.
    std::wstring_view Add(std::wstring_view text);
    // Every text goes; their pages go back to the system.
    void Clear() noexcept;

private:
    // A block's header; its texts follow it.
    struct Block {
        Block* previous;
        size_t capacity;  // characters after the header
    };

    Block* last_ = nullptr;
    size_t used_ = 0;  // characters used in last_
};
