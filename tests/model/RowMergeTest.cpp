// The three-way merge of rows, on lists written as letters: a letter is a
// shortcut (its key), "-" a separator, an upper-case letter the same row with
// its content changed.
#include <gtest/gtest.h>

#include <cwctype>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/RowMerge.h"

namespace {

std::vector<MergeRow> Rows(const std::string& text) {
    std::vector<MergeRow> rows;
    for (char c : text) {
        MergeRow row;
        if (c == '-') {
            row.separator = true;
        } else {
            row.key = UINT64(std::tolower(static_cast<unsigned char>(c)));
            row.content = std::isupper(static_cast<unsigned char>(c)) ? 2 : 1;
        }
        rows.push_back(row);
    }
    AssignSeparatorKeys(rows);
    return rows;
}

// The merge written back as letters: a row taken from mine whose content
// mine changed shows in upper case, as does one theirs changed.
std::string Merge(const std::string& base, const std::string& mine, const std::string& theirs) {
    const auto b = Rows(base), m = Rows(mine), t = Rows(theirs);
    std::unordered_map<UINT64, const MergeRow*> mineRows, theirRows;
    for (const auto& row : m) mineRows[row.key] = &row;
    for (const auto& row : t) theirRows[row.key] = &row;
    std::string out;
    for (const MergedRow& row : MergeRows(b, m, t)) {
        const MergeRow& from = row.side == MergeSide::Mine ? *mineRows.at(row.key) : *theirRows.at(row.key);
        if (from.separator) {
            out += '-';
            continue;
        }
        const char letter = char(from.key);
        out += from.content == 2 ? char(std::toupper(letter)) : letter;
    }
    return out;
}

struct Case {
    const char* what;
    const char* base;
    const char* mine;
    const char* theirs;
    const char* merged;
};

TEST(RowMerge, EveryChangeOfBothSidesIsKept) {
    const Case cases[] = {
        {"nothing changed", "abc", "abc", "abc", "abc"},
        {"only theirs changed", "abc", "abc", "abdc", "abdc"},
        {"only mine changed", "abc", "axbc", "abc", "axbc"},
        {"both added different rows", "abc", "abcx", "yabc", "yabcx"},
        {"both added after the same row", "abc", "axbc", "aybc", "axybc"},
        {"mine removed, theirs added", "abc", "ac", "abcy", "acy"},
        {"theirs removed, mine added", "abc", "abcx", "ac", "acx"},
        {"both removed the same row", "abc", "ac", "ac", "ac"},
        {"mine moved a row, theirs added one", "abcd", "bcad", "abcdy", "bcady"},
        {"theirs moved, mine added", "abcd", "abxcd", "dabc", "dabxc"},
        {"mine moved a row theirs removed", "abcd", "bcda", "bcd", "bcd"},
        {"mine renamed, theirs moved it", "abc", "aBc", "bca", "Bca"},
        {"theirs renamed, mine moved it", "abc", "bca", "aBc", "Bca"},
        {"both renamed: mine stands", "abc", "aBc", "aBc", "aBc"},
        {"mine added at the top", "abc", "xabc", "abcy", "xabcy"},
        {"separator added by mine", "abc", "a-bc", "abcy", "a-bcy"},
        {"separator moved by mine", "a-bc", "ab-c", "a-bcy", "ab-cy"},
        {"separator removed by theirs", "a-bc", "a-bcx", "abc", "abcx"},
        {"into an empty list", "", "x", "", "x"},
        {"mine empties, theirs added", "ab", "", "abz", "z"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Merge(c.base, c.mine, c.theirs), c.merged) << c.what;
}

TEST(RowMerge, RowsReadAfreshTakeTheKeysOfTheSameRowsInOrder) {
    // Two rows of equal content keep their keys in order; a new one gets a new key.
    std::vector<MergeRow> known = {{10, 7, false}, {11, 8, false}, {12, 7, false}};
    std::vector<MergeRow> fresh = {{0, 7, false}, {0, 9, false}, {0, 0, true}, {0, 7, false}, {0, 8, false}};
    MatchKeys(known, fresh);
    EXPECT_EQ(fresh[0].key, 10u);
    EXPECT_NE(fresh[1].key, 0u);
    EXPECT_NE(fresh[1].key, 10u);
    EXPECT_NE(fresh[2].key, 0u);
    EXPECT_EQ(fresh[3].key, 12u);
    EXPECT_EQ(fresh[4].key, 11u);
}

}  // namespace
