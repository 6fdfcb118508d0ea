// The texts a reader keeps in its arena stay whole and terminated, whichever
// block they land in, and every block goes back to the system at Clear.
#include <gtest/gtest.h>

#include <windows.h>
#include <string>
#include <vector>

#include "support/TextArena.h"

namespace {

// Whether the pages at text are still there.
bool Committed(const wchar_t* text) {
    MEMORY_BASIC_INFORMATION region{};
    return ::VirtualQuery(text, &region, sizeof(region)) == sizeof(region) && region.State == MEM_COMMIT;
}

}  // namespace

TEST(TextArena, TextsStayWholeAcrossBlocksAndTheirPagesGoAtClear) {
    // Lengths around a block's room (256 KB: 131,068 characters after its
    // header), a text larger than a block, and empty ones between.
    const std::vector<size_t> lengths = {0, 1, 100, 131000, 67, 66, 0, 131067, 131068, 131069, 400000, 5, 0, 70000};
    TextArena arena;
    std::vector<std::wstring> texts;
    std::vector<std::wstring_view> kept;
    for (size_t i = 0; i < lengths.size(); ++i) {
        texts.push_back(std::wstring(lengths[i], wchar_t(L'a' + i)));
        kept.push_back(arena.Add(texts.back()));
    }
    for (size_t i = 0; i < lengths.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(kept[i], texts[i]);
        EXPECT_EQ(kept[i].data()[kept[i].size()], L'\0');
    }
    arena.Clear();
    for (size_t i = 0; i < lengths.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(Committed(kept[i].data()));
    }
    // The arena takes texts again after Clear.
    EXPECT_EQ(arena.Add(L"again"), L"again");
}
