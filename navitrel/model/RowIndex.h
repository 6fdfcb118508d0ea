// Where a bar's rows were last seen, by the identity of their records: one
// pair of numbers a row, in a table sorted by identity, with a few new
// entries at its end until they are sorted in. New records get ever larger
// identities, so a row appended or inserted usually lands in sorted place.
// A row may have moved since it was noted: the caller checks what it finds.
#pragma once

#include <windows.h>
#include <cstddef>

#include "support/PageAllocator.h"

class RowIndex {
public:
    // The row noted for identity; -1 when there is none.
    int Find(UINT64 identity) const noexcept;
    // Notes identity at row, over what was noted for it; raises
    // std::bad_alloc when memory is short (the index is then as it was).
    void Note(UINT64 identity, int row);
    // Forgets every row; room for expected entries (a hint) is kept.
    void Clear(size_t expected = 0) noexcept;

private:
    struct Entry {
        UINT64 identity;
        int row;
    };
    // Entries past sorted_ are not sorted in yet; at most this many.
    static constexpr size_t kUnsortedMost = 32;

    Entry* Look(UINT64 identity) noexcept;
    void SortIn() noexcept;

    PageVector<Entry> entries_;
    size_t sorted_ = 0;
};
