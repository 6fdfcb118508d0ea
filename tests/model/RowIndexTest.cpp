// The index of a bar's rows by record identity finds what was last noted for
// every identity, in whatever order identities come.
#include <gtest/gtest.h>

#include <windows.h>
#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "model/RowIndex.h"

namespace {

struct OrderCase {
    const char* title;
    std::vector<UINT64> identities;  // noted in this order, each at its place in the list
};

std::vector<UINT64> Rising(int count, UINT64 from = 1) {
    std::vector<UINT64> identities;
    for (int i = 0; i < count; ++i) identities.push_back(from + UINT64(i) * 3);
    return identities;
}

std::vector<UINT64> Shuffled(int count, unsigned seed) {
    std::vector<UINT64> identities = Rising(count);
    std::shuffle(identities.begin(), identities.end(), std::mt19937(seed));
    return identities;
}

std::vector<OrderCase> Cases() {
    std::vector<UINT64> falling = Rising(500);
    std::reverse(falling.begin(), falling.end());
    // A bar's own rows, then rows another bar made earlier, then new ones.
    std::vector<UINT64> mixed = Rising(300, 1000);
    for (UINT64 identity : Rising(100, 1)) mixed.push_back(identity);
    for (UINT64 identity : Rising(100, 5000)) mixed.push_back(identity);
    // The same identities again: their rows moved.
    std::vector<UINT64> renoted = Shuffled(200, 7);
    for (UINT64 identity : Shuffled(200, 8)) renoted.push_back(identity);
    return {
        {"rising, as a load appends", Rising(1000)},
        {"falling", falling},
        {"shuffled", Shuffled(1000, 3)},
        {"a few out of order (fewer than are sorted in at once)", Shuffled(20, 5)},
        {"taken from other bars between new ones", mixed},
        {"noted again at other rows", renoted},
    };
}

}  // namespace

TEST(RowIndex, FindsTheRowLastNotedForEveryIdentity) {
    for (const OrderCase& test : Cases()) {
        SCOPED_TRACE(test.title);
        RowIndex index;
        std::map<UINT64, int> expected;
        int row = 0;
        for (UINT64 identity : test.identities) {
            index.Note(identity, row);
            expected[identity] = row++;
            // Looked up while it grows, as icons come during a load.
            if (row % 37 == 0) {
                for (const auto& [known, at] : expected) ASSERT_EQ(index.Find(known), at) << "identity " << known;
            }
        }
        for (const auto& [known, at] : expected) EXPECT_EQ(index.Find(known), at) << "identity " << known;
        EXPECT_EQ(index.Find(0), -1);
        EXPECT_EQ(index.Find(2), -1) << "between noted identities";
        EXPECT_EQ(index.Find(~UINT64(0)), -1);

        index.Clear(expected.size());
        for (const auto& entry : expected) EXPECT_EQ(index.Find(entry.first), -1) << "cleared";
    }
}
