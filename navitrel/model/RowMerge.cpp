#include "model/RowMerge.h"

#include <algorithm>
#include <iterator>
#include <list>
#include <unordered_map>
#include <unordered_set>
#include <deque>

#include "model/BarItem.h"

namespace {

using Positions = std::unordered_map<UINT64, size_t>;

Positions PositionsOf(const std::vector<MergeRow>& rows) {
    Positions at;
    at.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) at.emplace(rows[i].key, i);
    return at;
}

// Keys of mine that kept their order relative to each other since base: the
// longest run of rows common to both whose base positions rise along mine.
std::unordered_set<UINT64> KeptInOrder(const std::vector<MergeRow>& mine, const Positions& inBase) {
    std::vector<size_t> basePos;   // base position of each common row, in mine's order
    std::vector<UINT64> keys;
    for (const MergeRow& row : mine) {
        auto found = inBase.find(row.key);
        if (found == inBase.end()) continue;
        basePos.push_back(found->second);
        keys.push_back(row.key);
    }
    // Longest increasing subsequence (patience), with links back.
    std::vector<size_t> tails;          // index into basePos of the smallest tail per length
    std::vector<long> previous(basePos.size(), -1);
    for (size_t i = 0; i < basePos.size(); ++i) {
        auto at = std::lower_bound(tails.begin(), tails.end(), basePos[i],
                                   [&](size_t index, size_t value) { return basePos[index] < value; });
        if (at != tails.begin()) previous[i] = long(*(at - 1));
        if (at == tails.end())
            tails.push_back(i);
        else
            *at = i;
    }
    std::unordered_set<UINT64> kept;
    for (long i = tails.empty() ? -1 : long(tails.back()); i >= 0; i = previous[size_t(i)]) kept.insert(keys[size_t(i)]);
    return kept;
}

UINT64 Mix(UINT64 value) noexcept {
    value ^= value >> 33;
    value *= 0xff51afd7ed558ccdull;
    value ^= value >> 33;
    value *= 0xc4ceb9fe1a85ec53ull;
    value ^= value >> 33;
    return value;
}

}  // namespace

std::vector<MergedRow> MergeRows(const std::vector<MergeRow>& base, const std::vector<MergeRow>& mine,
                                 const std::vector<MergeRow>& theirs) {
    const Positions inBase = PositionsOf(base);
    const Positions inMine = PositionsOf(mine);
    const Positions inTheirs = PositionsOf(theirs);

    // Rows mine placed: added since base, or moved out of base's order.
    const std::unordered_set<UINT64> kept = KeptInOrder(mine, inBase);
    std::unordered_set<UINT64> placed;
    for (const MergeRow& row : mine) {
        if (kept.count(row.key)) continue;
        const bool inBaseToo = inBase.count(row.key) != 0;
        // A row theirs removed stays removed, even when mine moved it.
        if (inBaseToo && !inTheirs.count(row.key)) continue;
        placed.insert(row.key);
    }

    // Theirs' order, less what mine removed and what mine places anew.
    std::list<UINT64> order;
    std::unordered_map<UINT64, std::list<UINT64>::iterator> where;
    for (const MergeRow& row : theirs) {
        const bool removedByMine = inBase.count(row.key) && !inMine.count(row.key);
        if (removedByMine || placed.count(row.key)) continue;
        where[row.key] = order.insert(order.end(), row.key);
    }
    for (const MergeRow& row : mine) {
        if (!placed.count(row.key)) continue;
        // After the nearest row above it in mine that the result holds.
        auto after = order.end();
        for (size_t i = inMine.at(row.key); i-- > 0;) {
            auto found = where.find(mine[i].key);
            if (found != where.end()) {
                after = found->second;
                break;
            }
        }
        auto at = after == order.end() ? order.begin() : std::next(after);
        where[row.key] = order.insert(at, row.key);
    }

    std::vector<MergedRow> merged;
    merged.reserve(order.size());
    for (UINT64 key : order) {
        MergedRow row;
        row.key = key;
        auto m = inMine.find(key);
        auto b = inBase.find(key);
        const bool mineChanged =
            m != inMine.end() && (b == inBase.end() || mine[m->second].content != base[b->second].content);
        row.side = mineChanged || !inTheirs.count(key) ? MergeSide::Mine : MergeSide::Theirs;
        merged.push_back(row);
    }
    return merged;
}

bool SameRows(const std::vector<MergeRow>& a, const std::vector<MergeRow>& b) noexcept {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const MergeRow& x, const MergeRow& y) {
               return x.key == y.key && x.content == y.content;
           });
}

void AssignSeparatorKeys(std::vector<MergeRow>& rows) noexcept {
    UINT64 above = 0;
    UINT64 ordinal = 0;
    for (MergeRow& row : rows) {
        if (!row.separator) {
            above = row.key;
            ordinal = 0;
            continue;
        }
        row.key = Mix(above ^ Mix(++ordinal)) | (1ull << 63);
        row.content = kSeparatorContent;
    }
}

void MatchKeys(const std::vector<MergeRow>& known, std::vector<MergeRow>& fresh) {
    std::unordered_map<UINT64, std::deque<UINT64>> byContent;
    for (const MergeRow& row : known)
        if (!row.separator) byContent[row.content].push_back(row.key);
    for (MergeRow& row : fresh) {
        if (row.separator) continue;
        auto found = byContent.find(row.content);
        if (found != byContent.end() && !found->second.empty()) {
            row.key = found->second.front();
            found->second.pop_front();
        } else {
            row.key = BarItem::NewItemIdentity();
        }
    }
    AssignSeparatorKeys(fresh);
}

ContentHash& ContentHash::Add(const void* bytes, size_t size) noexcept {
    const auto* at = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < size; ++i) {
        value_ ^= at[i];
        value_ *= 1099511628211ull;
    }
    // The length too, so that two parts never run into each other.
    value_ ^= UINT64(size);
    value_ *= 1099511628211ull;
    return *this;
}

ContentHash& ContentHash::Add(std::wstring_view text) noexcept {
    return Add(text.data(), text.size() * sizeof(wchar_t));
}
