// One text held by many rows: what one holder does never reaches the text
// the others hold, and holders on many threads count it rightly.
#include <gtest/gtest.h>

#include <windows.h>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "model/BarItem.h"
#include "support/SharedText.h"

namespace {

const wchar_t kPath[] = L"\\\\server\\share\\reports\\quarterly summary.xlsx";

// Three holders of one text (a bar's row, the shared row, another bar's
// row), then something done to the first.
struct HolderCase {
    const char* title;
    std::function<void(SharedText& first)> act;
    const wchar_t* firstAfter;
};

const HolderCase kCases[] = {
    {"given another text", [](SharedText& first) { first = std::wstring(L"D:\\elsewhere"); }, L"D:\\elsewhere"},
    {"cleared", [](SharedText& first) { first.clear(); }, L""},
    {"moved from", [](SharedText& first) { SharedText taken(std::move(first)); }, L""},
    {"given itself", [](SharedText& first) { first = static_cast<const SharedText&>(first); }, kPath},
    {"given the empty text", [](SharedText& first) { first = std::wstring_view(); }, L""},
    {"given the constant", [](SharedText& first) { first = SharedText(kNoImagePathText); }, L"/0"},
};

}  // namespace

TEST(SharedText, HoldersShareOneCopyAndWhatOneDoesStaysItsOwn) {
    for (const HolderCase& test : kCases) {
        SCOPED_TRACE(test.title);
        auto first = std::make_unique<SharedText>(std::wstring_view(kPath));
        SharedText second = *first;
        SharedText third;
        third = second;
        const wchar_t* chars = second.c_str();
        EXPECT_EQ(first->c_str(), chars) << "one copy of the characters for all holders";
        EXPECT_EQ(third.c_str(), chars);

        test.act(*first);
        EXPECT_EQ(*first, test.firstAfter);
        first.reset();
        for (const SharedText* other : {&second, &third}) {
            EXPECT_EQ(*other, kPath);
            EXPECT_EQ(other->c_str(), chars);
            EXPECT_EQ(other->size(), std::wcslen(kPath));
        }
    }
}

TEST(SharedText, EveryRecordStartsWithTheConstantItself) {
    const SharedText empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_STREQ(empty.c_str(), L"");
    EXPECT_TRUE(SharedText(std::wstring_view()).empty());

    // Every record starts with the constant: its characters, never a copy.
    const BarItem item;
    EXPECT_EQ(item.imagePath, kNoImagePath);
    EXPECT_EQ(item.imagePath.c_str(), kNoImagePathText.chars);
    SharedText again = item.imagePath;
    again.clear();
    EXPECT_STREQ(kNoImagePathText.chars, L"/0") << "a constant is never freed";
}

// Rows on several bars' threads copy and drop one row's path all the time,
// while the heap serves blocks of the same size around them: a count that
// lost an owner would free the text under the holder that stays.
TEST(SharedText, CopiesMadeAndDroppedOnManyThreadsLeaveTheTextToItsLastHolder) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 20000;
    const SharedText kept{std::wstring_view(kPath)};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&kept, t] {
            std::vector<SharedText> held(16);
            for (int i = 0; i < kRounds; ++i) {
                held[size_t(i) % held.size()] = kept;
                // Blocks the size of the text's, written over.
                SharedText other{std::wstring(std::wcslen(kPath), wchar_t(L'a' + t))};
                if (i % 7 == 0) held[size_t(i * 3) % held.size()] = other;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(kept, kPath);
}
