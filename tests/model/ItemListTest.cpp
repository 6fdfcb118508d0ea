// The list operations on a real owner-drawn list box (one table of cases), the
// identity index that finds rows and the changes the list counts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ItemListWindow.h"
#include "model/ItemList.h"

namespace {

// What became of the tracked record's handles.
enum class Fate { None, Owned, Orphaned, Gone };

// The state each case works on: the list window, the test's settings, the handles of the tracked
// record as MakeTestItem reports them, and a drag record that survives the act.
struct ListContext {
    HWND list;
    BarSettings& settings;
    ItemHandles tracked;
    std::unique_ptr<DragRecord> drag;
};

// One row of the table: the list built before, the act run on it, the rows expected after, and
// what became of the tracked record's handles.
struct ListCase {
    const char* title;
    // Rows separated by '|': "-" separator, "~" spacer, "*" the tracked shortcut
    // "Tracked", "#text" a row of that raw text, anything else a shortcut so named.
    std::wstring initial;
    std::function<void(ListContext&)> act;
    // Rows as "text:kind:height", kind S, - or ~; "=name" follows when the
    // record's name differs from the row text.
    std::wstring expected;
    Fate fate;
};

// Empty text gives no parts rather than one empty part, so "" is an empty list. Examples: "a|b"
// gives {a, b}, and "a|" gives {a, ""}.
std::vector<std::wstring> Split(const std::wstring& text) {
    std::vector<std::wstring> parts;
    if (text.empty()) return parts;
    size_t start = 0;
    for (;;) {
        const size_t bar = text.find(L'|', start);
        // With no bar left, npos as the length takes the rest of the text.
        parts.push_back(text.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start));
        if (bar == std::wstring::npos) break;
        start = bar + 1;
    }
    return parts;
}

// Adds a row straight through list box messages, bypassing ItemList, so a case can start from any
// row the window may hold. The row index comes from LB_ADDSTRING; ASSERT_GE in a void function
// returns early on failure.
void AddRawRow(HWND list, const std::wstring& text, BarItem* item, UINT height) {
    const LRESULT row = ::SendMessageW(list, LB_ADDSTRING, 0, LPARAM(text.c_str()));
    ASSERT_GE(row, 0);
    ::SendMessageW(list, LB_SETITEMDATA, WPARAM(row), LPARAM(item));
    ::SendMessageW(list, LB_SETITEMHEIGHT, WPARAM(row), MAKELPARAM(height, 0));
}

// Builds rows the way a loaded bar holds them. Separators have no record and height 10; spacers
// have a nameless, targetless record and height 53. "#text" matches the marker texts in any letter
// case, so "#separator" becomes a separator while "#Separators" becomes a shortcut row.
void Fill(ListContext& c, const std::wstring& initial) {
    for (const std::wstring& row : Split(initial)) {
        if (row == L"-") {
            AddRawRow(c.list, L"SEPARATOR", nullptr, 10);
        } else if (row == L"~") {
            AddRawRow(c.list, L"RailstripSpacerItem", new BarItem, 53);
        } else if (row == L"*") {
            // The row now owns the record; its handles are reported in c.tracked so the case's
            // fate can be checked.
            AddRawRow(c.list, L"Tracked", MakeTestItem(L"Tracked", &c.tracked).release(), 53);
        } else if (row[0] == L'#') {
            const std::wstring text = row.substr(1);
            if (_wcsicmp(text.c_str(), L"SEPARATOR") == 0) {
                AddRawRow(c.list, text, nullptr, 10);
            } else {
                BarItem* item = new BarItem;
                if (_wcsicmp(text.c_str(), L"RailstripSpacerItem") != 0) item->name = text;
                AddRawRow(c.list, text, item, 53);
            }
        } else {
            AddRawRow(c.list, row, MakeTestItem(row.c_str()).release(), 53);
        }
    }
}

// Writes each row as "text:kind:height" using ItemList's own tests for the kind. It flags "!data"
// for a separator with a record, "!spacer" for a spacer whose record is missing, named or
// targeted, "!nodata" for a shortcut without a record, and "=name" where the record's name differs
// from the row text.
std::wstring Render(HWND list) {
    std::wstring out;
    const int count = int(::SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[MAX_PATH] = {};
        ::SendMessageW(list, LB_GETTEXT, WPARAM(i), LPARAM(text));
        const wchar_t kind = ItemList(list).IsSeparator(i) ? L'-' : ItemList(list).IsSpacer(i) ? L'~' : L'S';
        const int height = int(::SendMessageW(list, LB_GETITEMHEIGHT, WPARAM(i), 0));
        if (!out.empty()) out += L'|';
        out += std::wstring(text) + L':' + kind + L':' + std::to_wstring(height);
        BarItem* item = ItemList(list).At(i);
        if (kind == L'-' && item) out += L"!data";
        if (kind == L'~' && (!item || !item->name.empty() || !item->target.Empty())) out += L"!spacer";
        if (kind == L'S' && !item) out += L"!nodata";
        if (kind == L'S' && item && item->name != text) out += L'=' + item->name;
    }
    return out;
}

// The dragged record is tracked, and its picture window is a real popup, so a case can check that
// both are freed or kept.
std::unique_ptr<DragRecord> ShortcutDrag(ListContext& c, const wchar_t* name) {
    std::unique_ptr<DragRecord> drag(new DragRecord);
    drag->item = MakeTestItem(name, &c.tracked);
    drag->pictureWindow.Reset(::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr,
                                                nullptr, nullptr, nullptr));
    return drag;
}

// A 300-character name is expected to show as its first 259 characters, while a name of exactly
// 259 stays whole.
const std::wstring kLong300(300, L'x');
const std::wstring kCut259(259, L'x');
const std::wstring kWhole259(259, L'y');

// Run in order on one window, each case starting from an emptied list. The spacer cases expect at
// most one spacer: inserting it where it already stands changes nothing, and inserting it
// elsewhere removes the old one first. For "~|a" at -1 the result is "a" followed by the spacer.
const ListCase kCases[] = {
    {"append to an empty list", L"",
     [](ListContext& c) { EXPECT_EQ(ItemList(c.list, c.settings).Append(MakeTestItem(L"Alpha", &c.tracked)), 0); },
     L"Alpha:S:53", Fate::Owned},
    {"insert at the top", L"a|b",
     [](ListContext& c) { EXPECT_EQ(ItemList(c.list, c.settings).Insert(MakeTestItem(L"c"), 0), 0); },
     L"c:S:53|a:S:53|b:S:53", Fate::None},
    {"insert in the middle", L"a|b",
     [](ListContext& c) { EXPECT_EQ(ItemList(c.list, c.settings).Insert(MakeTestItem(L"c"), 1), 1); },
     L"a:S:53|c:S:53|b:S:53", Fate::None},
    {"insert at -1 appends", L"a",
     [](ListContext& c) { EXPECT_EQ(ItemList(c.list, c.settings).Insert(MakeTestItem(L"c"), -1), 1); },
     L"a:S:53|c:S:53", Fate::None},
    {"separators at the end and the top", L"a",
     [](ListContext& c) {
         // Appending gives row 1. The separator then inserted at 0 moves "a" to 1 and the first
         // separator to 2.
         EXPECT_EQ(ItemList(c.list, c.settings).InsertSeparator(-1), 1);
         EXPECT_EQ(ItemList(c.list, c.settings).InsertSeparator(0), 0);
     },
     L"SEPARATOR:-:10|a:S:53|SEPARATOR:-:10", Fate::None},
    {"marker texts in any letter case", L"#separator|#Separator|#SEPARATOR|#railstripspaceritem|#RAILSTRIPSPACERITEM|#Separators",
     [](ListContext&) {},
     L"separator:-:10|Separator:-:10|SEPARATOR:-:10|railstripspaceritem:~:53|RAILSTRIPSPACERITEM:~:53|Separators:S:53",
     Fate::None},
    {"shortcuts named like the markers stay shortcuts", L"",
     [](ListContext& c) {
         // A name equal to a marker text, in any letter case, gets a trailing space in the row
         // text while the record keeps its name. "Separator " differs already and is left as it
         // is.
         ItemList(c.list, c.settings).Append(MakeTestItem(L"separator"));
         ItemList(c.list, c.settings).Insert(MakeTestItem(L"RAILSTRIPSPACERITEM"), 0);
         ItemList(c.list, c.settings).Insert(MakeTestItem(L"Separator "), -1);
     },
     L"RAILSTRIPSPACERITEM :S:53=RAILSTRIPSPACERITEM|separator :S:53=separator|Separator :S:53", Fate::None},
    {"long names are cut to 259 characters", L"",
     [](ListContext& c) {
         ItemList(c.list, c.settings).Append(MakeTestItem(kLong300.c_str()));
         ItemList(c.list, c.settings).Insert(MakeTestItem(kWhole259.c_str()), 0);
     },
     kWhole259 + L":S:53|" + kCut259 + L":S:53=" + kLong300, Fate::None},
    {"spacer for a shortcut", L"a|b",
     [](ListContext& c) { ItemList(c.list, c.settings).InsertSpacer(1, FALSE); },
     L"a:S:53|RailstripSpacerItem:~:53|b:S:53", Fate::None},
    {"spacer at its own index changes nothing", L"a|~|b",
     [](ListContext& c) { ItemList(c.list, c.settings).InsertSpacer(1, TRUE); },
     L"a:S:53|RailstripSpacerItem:~:53|b:S:53", Fate::None},
    {"spacer moved keeps one spacer", L"a|~|b|c",
     [](ListContext& c) { ItemList(c.list, c.settings).InsertSpacer(3, TRUE); },
     L"a:S:53|b:S:53|c:S:53|RailstripSpacerItem:~:10", Fate::None},
    {"spacer at -1 goes to the end", L"~|a",
     [](ListContext& c) { ItemList(c.list, c.settings).InsertSpacer(-1, FALSE); },
     L"a:S:53|RailstripSpacerItem:~:53", Fate::None},
    {"remove spacers removes them all", L"~|a|#RAILSTRIPSPACERITEM|b",
     [](ListContext& c) { ItemList(c.list).RemoveSpacers(); },
     L"a:S:53|b:S:53", Fate::None},
    {"remove outside the list does nothing", L"*|a",
     [](ListContext& c) {
         // Row -1 and row 2 of a two-row list both lie outside it, so neither is removed and the
         // tracked record stays owned.
         ItemList(c.list).Remove(-1, TRUE);
         ItemList(c.list).Remove(2, TRUE);
     },
     L"Tracked:S:53|a:S:53", Fate::Owned},
    {"remove with release frees the handles", L"a|*|b",
     [](ListContext& c) { ItemList(c.list).Remove(1, TRUE); },
     L"a:S:53|b:S:53", Fate::Gone},
    {"remove without release leaves the handles", L"a|*|b",
     [](ListContext& c) { ItemList(c.list).Remove(1, FALSE); },
     L"a:S:53|b:S:53", Fate::Orphaned},
    {"remove a separator", L"a|-|b",
     [](ListContext& c) { ItemList(c.list).Remove(1, TRUE); },
     L"a:S:53|b:S:53", Fate::None},
    {"free all entries", L"*|-|~|a",
     [](ListContext& c) { ItemList(c.list).FreeAll(); },
     L"", Fate::Gone},
    {"free all entries of an empty list", L"",
     [](ListContext& c) { ItemList(c.list).FreeAll(); },
     L"", Fate::None},
    {"refused shortcut is freed and touches no row", L"a|b",
     [](ListContext& c) { EXPECT_EQ(ItemList(c.list, c.settings).Insert(MakeTestItem(L"Refused", &c.tracked), 5), -1); },
     L"a:S:53|b:S:53", Fate::Gone},
    {"refused separator", L"a|b",
     [](ListContext& c) { EXPECT_EQ(ItemList(c.list, c.settings).InsertSeparator(7), -1); },
     L"a:S:53|b:S:53", Fate::None},
    {"refused spacer leaves none", L"a|~",
     [](ListContext& c) { ItemList(c.list, c.settings).InsertSpacer(5, FALSE); },
     L"a:S:53", Fate::None},
    {"place a dragged shortcut", L"a|b",
     [](ListContext& c) {
         // PlaceDragged takes the whole record: the drag pointer ends empty, the picture window is
         // destroyed, and the item becomes row 1.
         c.drag = ShortcutDrag(c, L"Moved");
         const HWND picture = c.drag->pictureWindow.Get();
         ItemList(c.list, c.settings).PlaceDragged(c.drag, 1);
         EXPECT_FALSE(c.drag);
         EXPECT_FALSE(::IsWindow(picture));
     },
     L"a:S:53|Moved:S:53|b:S:53", Fate::Owned},
    {"place a dragged separator", L"a|b",
     [](ListContext& c) {
         // A separator drag carries no item; placing it at -1 appends a separator row.
         c.drag.reset(new DragRecord);
         c.drag->isSeparator = TRUE;
         ItemList(c.list, c.settings).PlaceDragged(c.drag, -1);
         EXPECT_FALSE(c.drag);
     },
     L"a:S:53|b:S:53|SEPARATOR:-:10", Fate::None},
    {"place without a drag does nothing", L"a",
     [](ListContext& c) { ItemList(c.list, c.settings).PlaceDragged(c.drag, 0); },
     L"a:S:53", Fate::None},
    {"place refused frees the dragged shortcut", L"a",
     [](ListContext& c) {
         // Row 4 of a one-row list is refused, yet the drag is still consumed and its handles are
         // freed.
         c.drag = ShortcutDrag(c, L"Moved");
         ItemList(c.list, c.settings).PlaceDragged(c.drag, 4);
         EXPECT_FALSE(c.drag);
     },
     L"a:S:53", Fate::Gone},
    {"discard with release", L"a",
     [](ListContext& c) {
         // With release, both the handles and the picture window go.
         c.drag = ShortcutDrag(c, L"Dropped outside");
         const HWND picture = c.drag->pictureWindow.Get();
         DiscardDragRecord(c.drag, TRUE);
         EXPECT_FALSE(c.drag);
         EXPECT_FALSE(::IsWindow(picture));
     },
     L"a:S:53", Fate::Gone},
    {"discard without release", L"a",
     [](ListContext& c) {
         // Without release, the handles stay alive with no owner; the test loop frees them through
         // FreeOrphans.
         c.drag = ShortcutDrag(c, L"Held elsewhere");
         DiscardDragRecord(c.drag, FALSE);
         EXPECT_FALSE(c.drag);
     },
     L"a:S:53", Fate::Orphaned},
    {"move a shortcut down", L"*|a|b",
     [](ListContext& c) { EXPECT_EQ(ItemList(c.list, c.settings).Move(0, 2), 2); },
     L"a:S:53|b:S:53|Tracked:S:53", Fate::Owned},
    {"move a separator up", L"a|b|-",
     [](ListContext& c) { EXPECT_EQ(ItemList(c.list, c.settings).Move(2, 0), 0); },
     L"SEPARATOR:-:10|a:S:53|b:S:53", Fate::None},
    {"move outside the list does nothing", L"*|a",
     [](ListContext& c) {
         // Move returns the row the entry ends at, or -1 when either index lies outside the list.
         EXPECT_EQ(ItemList(c.list, c.settings).Move(0, 2), -1);
         EXPECT_EQ(ItemList(c.list, c.settings).Move(-1, 0), -1);
     },
     L"Tracked:S:53|a:S:53", Fate::Owned},
    {"move by drag: take, spacer, place", L"*|a|b",
     [](ListContext& c) {
         // Acts out a drag inside the list. The record is moved out of row 0 into the drag, and
         // the row is removed without release because its handles now belong to the drag. Gaps are
         // then opened and cleared as a hover would, and the record is placed at row 1.
         c.drag.reset(new DragRecord);
         c.drag->sourceIndex = 0;
         c.drag->item.reset(new BarItem(std::move(*ItemList(c.list).At(0))));
         ItemList(c.list).Remove(0, FALSE);
         ItemList(c.list, c.settings).InsertSpacer(1, FALSE);
         ItemList(c.list, c.settings).InsertSpacer(2, FALSE);
         ItemList(c.list).RemoveSpacers();
         ItemList(c.list, c.settings).PlaceDragged(c.drag, 1);
     },
     L"a:S:53|Tracked:S:53|b:S:53", Fate::Owned},
};

}  // namespace

// One window serves every case; settings and context are made fresh for each.
TEST(ItemList, TableOfCases) {
    ItemListWindow window;
    ASSERT_NE(window.Get(), nullptr);
    for (const ListCase& test : kCases) {
        SCOPED_TRACE(test.title);
        BarSettings settings;
        ListContext context{window.Get(), settings, {}, nullptr};
        Fill(context, test.initial);
        test.act(context);
        EXPECT_EQ(Render(window.Get()), test.expected);

        // The handles are copied before cleanup. Owned means alive and still held by a row, so
        // FreeAll must free them; Orphaned means alive but unheld, so the test frees them; Gone
        // means the act itself freed them.
        const ItemHandles tracked = context.tracked;
        switch (test.fate) {
        case Fate::None:
            break;
        case Fate::Owned:
            EXPECT_EQ(AliveCount(tracked), 3);
            break;
        case Fate::Orphaned:
            EXPECT_EQ(AliveCount(tracked), 3);
            FreeOrphans(tracked);
            break;
        case Fate::Gone:
            EXPECT_EQ(AliveCount(tracked), 0);
            break;
        }
        // FreeAll must empty the list and release every record it held.
        ItemList(window.Get()).FreeAll();
        EXPECT_EQ(::SendMessageW(window.Get(), LB_GETCOUNT, 0, 0), 0);
        if (test.fate == Fate::Owned) {
            EXPECT_EQ(AliveCount(tracked), 0);
        }
        ::SendMessageW(window.Get(), LB_RESETCONTENT, 0, 0);
    }
}

// The index finds each shortcut wherever the list's own operations, another
// view of the same window, or a change the list is told of put it, and
// nothing once it is gone; every answer is what a look at each row gives.
TEST(ItemList, FindsEveryShortcutWhereverItIs) {
    // The expected row comes from a scan of every row that skips spacers and rows without records.
    // Identities whose rows are gone stay in the vector and must then give -1 and nullptr.
    ItemListWindow window;
    ASSERT_NE(window.Get(), nullptr);
    BarSettings settings;
    ItemList items(window.Get(), settings);
    std::vector<UINT64> identities;
    auto add = [&](const wchar_t* name, int row) {
        std::unique_ptr<BarItem> item = MakeTestItem(name);
        identities.push_back(item->identity);
        return items.Insert(std::move(item), row);
    };
    auto expectFound = [&](const char* step) {
        SCOPED_TRACE(step);
        for (UINT64 identity : identities) {
            int row = -1;
            for (int at = 0; at < items.Count(); ++at)
                if (items.At(at) && !items.IsSpacer(at) && items.At(at)->identity == identity) row = at;
            EXPECT_EQ(items.FindRow(identity), row);
            EXPECT_EQ(items.Find(identity), row >= 0 ? items.At(row) : nullptr);
        }
    };
    // Rows a, b, c, d at 0 to 3.
    for (const wchar_t* name : {L"a", L"b", L"c", L"d"}) ASSERT_GE(add(name, -1), 0);
    expectFound("appended");
    // The separator moves every shortcut down by one.
    items.InsertSeparator(0);
    expectFound("separator on top");
    // Rows now: separator, e, a, b, c, d.
    ASSERT_EQ(add(L"e", 1), 1);
    expectFound("inserted");
    // e is taken out and put back at 4: separator, a, b, c, e, d.
    EXPECT_EQ(items.Move(1, 4), 4);
    expectFound("moved down");
    // d goes from 5 to 1: separator, d, a, b, c, e.
    EXPECT_EQ(items.Move(5, 1), 1);
    expectFound("moved up");
    // Removes a, whose identity must now give -1.
    items.Remove(2, true);
    expectFound("removed");
    // Rows now: separator, spacer, d, b, c, e; the scan skips the spacer.
    items.InsertSpacer(1, false);
    expectFound("gap opened");
    items.RemoveSpacers();
    // A second ItemList on the same window moves d from 1 to 3, giving separator, b, c, d, e;
    // `items` must still find every row.
    EXPECT_EQ(ItemList(window.Get(), settings).Move(1, 3), 3);
    expectFound("moved through another view");
    // Another view removes d. Through NoteRowMessage, `items` learns of a change made outside its
    // own calls.
    ItemList(window.Get()).Remove(3, true);
    items.NoteRowMessage();
    expectFound("removed through another view");
    // After FreeAll every identity must give -1 and nullptr.
    items.FreeAll();
    expectFound("all gone");
}

// Changes are counted by the list's own operations, never inside a loading
// scope, and again once it closed.
TEST(ItemList, NothingDoneWhileLoadingCountsAsAChange) {
    ItemListWindow window;
    ASSERT_NE(window.Get(), nullptr);
    BarSettings settings;
    ItemList items(window.Get(), settings);
    {
        // Every change made while the Loading scope lives, MarkChanged included, must leave the
        // list unchanged once the scope closes.
        ItemList::Loading loading(items);
        items.Append(MakeTestItem(L"a"));
        items.InsertSeparator(-1);
        // Rows "a" and the separator swap; the Remove below then takes the separator, leaving "a"
        // for the final FreeAll.
        items.Move(0, 1);
        items.Remove(0, true);
        items.MarkChanged();
    }
    EXPECT_FALSE(items.Changed());
    items.Append(MakeTestItem(L"b"));
    // The first change after loading counts.
    EXPECT_TRUE(items.Changed());
    items.FreeAll();
}
