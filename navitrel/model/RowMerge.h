// Three-way merge of the bar's rows.
//
// Every row of a list is a key and a content: a shortcut's key is its
// identity (it stays with the row when the row moves), a separator's key is
// made from the shortcut above it and how many separators lie between them
// (a separator has nothing else to tell it from another). The content is a
// hash of what the row holds (name, target, picture).
//
// Given the rows as they were (base), as this side made them (mine) and as
// the other side has them now (theirs), the merge keeps every change of both
// sides: rows removed by either side are gone; rows added by theirs stay where
// theirs put them; rows mine added or moved go after the row that precedes
// them in mine (the first row, when none does); a row both sides changed
// keeps mine (the later change).
#pragma once

#include <windows.h>
#include <string>
#include <string_view>
#include <vector>

struct MergeRow {
    UINT64 key = 0;
    UINT64 content = 0;
    bool separator = false;
};

// Which side a merged row's content comes from.
enum class MergeSide { Mine, Theirs };

struct MergedRow {
    UINT64 key = 0;
    MergeSide side = MergeSide::Theirs;
};

// Keys in each list are unique. The result holds each kept key once.
std::vector<MergedRow> MergeRows(const std::vector<MergeRow>& base, const std::vector<MergeRow>& mine,
                                 const std::vector<MergeRow>& theirs);

// Whether two lists hold the same rows (keys and contents) in the same order.
bool SameRows(const std::vector<MergeRow>& a, const std::vector<MergeRow>& b) noexcept;

// Gives every separator of rows its key (from the key of the row above it);
// the other rows keep theirs.
void AssignSeparatorKeys(std::vector<MergeRow>& rows) noexcept;

// Rows read afresh (keys 0) take the keys of known rows with the same content,
// in order; the others get new identities. Separators get theirs as above.
void MatchKeys(const std::vector<MergeRow>& known, std::vector<MergeRow>& fresh);

// Content hashes (FNV-1a, 64 bits) of the parts a row holds.
class ContentHash {
public:
    ContentHash& Add(const void* bytes, size_t size) noexcept;
    ContentHash& Add(std::wstring_view text) noexcept;
    UINT64 Value() const noexcept { return value_; }

private:
    UINT64 value_ = 14695981039346656037ull;
};
// The content of every separator.
constexpr UINT64 kSeparatorContent = 0x5e9a5a70;
