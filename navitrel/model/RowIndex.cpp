/*
 * Keeps identity-to-row pairs in one vector whose front, up to sorted_, is ordered by identity,
 * while the tail holds recent notes not yet sorted in. Lookups binary-search the front, then scan
 * the tail. Note either updates a pair already there or appends one, and folds the tail into the
 * front once it grows past kUnsortedMost (32) entries, so the tail scan stays short.
 */
#include "model/RowIndex.h"

#include <algorithm>

RowIndex::Entry* RowIndex::Look(UINT64 identity) noexcept {
    const auto sortedEnd = entries_.begin() + std::ptrdiff_t(sorted_);
    const auto at = std::lower_bound(entries_.begin(), sortedEnd, identity,
                                     [](const Entry& entry, UINT64 wanted) { return entry.identity < wanted; });
    if (at != sortedEnd && at->identity == identity) return &*at;
    for (auto tail = sortedEnd; tail != entries_.end(); ++tail)
        if (tail->identity == identity) return &*tail;
    return nullptr;
}

int RowIndex::Find(UINT64 identity) const noexcept {
    // Look changes nothing; the cast only reaches its non-const signature.
    const Entry* entry = const_cast<RowIndex*>(this)->Look(identity);
    return entry ? entry->row : -1;
}

void RowIndex::Note(UINT64 identity, int row) {
    if (Entry* known = Look(identity)) {
        known->row = row;
        return;
    }
    // The new pair extends the sorted front only when there is no tail and it tops the last
    // identity: with the last at 7, identity 9 stays sorted, while 5 goes to the tail.
    const bool inPlace = sorted_ == entries_.size() && (entries_.empty() || entries_.back().identity < identity);
    entries_.push_back(Entry{identity, row});
    if (inPlace)
        sorted_ = entries_.size();
    else if (entries_.size() - sorted_ > kUnsortedMost)
        SortIn();
}

void RowIndex::SortIn() noexcept {
    const auto before = [](const Entry& a, const Entry& b) { return a.identity < b.identity; };
    const auto sortedEnd = entries_.begin() + std::ptrdiff_t(sorted_);
    // Sorting the tail alone and then merging keeps the front's order without sorting it again.
    std::sort(sortedEnd, entries_.end(), before);
    // Without memory for a buffer the merge is done in place, only slower.
    std::inplace_merge(entries_.begin(), sortedEnd, entries_.end(), before);
    sorted_ = entries_.size();
}

void RowIndex::Clear(size_t expected) noexcept {
    entries_.clear();
    sorted_ = 0;
    // Clearing keeps the capacity, so memory is reserved only to grow it.
    if (expected > entries_.capacity()) {
        try {
            entries_.reserve(expected);
        } catch (...) {
            // It grows as rows are noted instead.
        }
    }
}
