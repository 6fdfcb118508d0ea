// Clicks on the hosted bar with real input: which presses and releases open
// a shortcut and how often, hot tracking, the context-menu rule when the
// pointer leaves, and how many rows a pointer move repaints.
#include "BarInputFixture.h"

#include <cstdio>

using namespace testsupport;

namespace bartest {
namespace {

class BarClicks : public BarInput {};

struct ClickCase {
    const char* name;
    BOOL internalLock;
    // The input, given the fixture (for row points); sent from another thread.
    std::function<void(BarInput&)> input;
    int opens;
};

TEST_F(BarClicks, WhichPressesOpenTheShortcut) {
    const ClickCase cases[] = {
        {"press and release on a shortcut", FALSE, [](BarInput& b) { Click(b.AtRow(0)); }, 1},
        {"locked bar, press and release", TRUE, [](BarInput& b) { Click(b.AtRow(0)); }, 1},
        {"locked bar, off the row and back", TRUE,
         [](BarInput& b) {
             MouseDown(b.AtRow(0));
             ::Sleep(30);
             MouseMove(b.AtRow(1));
             ::Sleep(30);
             MouseMove(b.AtRow(0));
             ::Sleep(30);
             MouseUp(b.AtRow(0));
         },
         1},
        {"locked bar, released on another row", TRUE,
         [](BarInput& b) {
             MouseDown(b.AtRow(0));
             ::Sleep(30);
             MouseMove(b.AtRow(1));
             ::Sleep(30);
             MouseUp(b.AtRow(1));
         },
         0},
        {"locked bar, a press never drags", TRUE, [](BarInput& b) { Drag(b.AtRow(2), b.AtRow(0)); }, 0},
        {"press and release on a separator", FALSE, [](BarInput& b) { Click(b.AtRow(3)); }, 0},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetRows({L"Anna", L"Bruno", L"Clara", L"-", L"Dora"});
        Settings().InternalLock = c.internalLock;
        ForgetOpens();
        Input([&] { c.input(*this); });
        EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"Anna", L"Bruno", L"Clara", L"-", L"Dora"}));
        EXPECT_EQ(band_->PressedRow(), -1) << "the click ended";
        if (c.opens == 0) {
            EXPECT_EQ(OpensEndingWithSentinel(), 1) << "only the sentinel click opened";
        } else {
            EXPECT_EQ(OpensAfter(c.opens), c.opens);
        }
        Park();
    }
}

// A long file's row on the screen before the background has resolved its
// stored path opens on a click all the same: it is resolved there and then.
TEST_F(BarClicks, ARowStillWaitingForItsTargetOpensOnAClick) {
    SetRows({L"Anna"});
    {
        ItemList::Loading setUp(band_->Items());
        std::unique_ptr<BarItem> waiting = NewWaitingItem(script_);
        ASSERT_TRUE(waiting);
        waiting->name = L"Waiting";
        ASSERT_EQ(ItemList(bar_, Settings()).Insert(std::move(waiting), 0), 0);
    }
    testsupport::PumpPending();
    ASSERT_TRUE(ItemList(bar_).At(0)->targetPending);
    ForgetOpens();
    Input([&] { Click(AtRow(0)); });
    EXPECT_EQ(OpensAfter(1), 1);
}

// The second press of a double click comes as WM_LBUTTONDBLCLK and is
// swallowed: a double click opens the shortcut once.
TEST_F(BarClicks, DoubleClickOpensOnce) {
    SetRows({L"Anna", L"Bruno"});
    ForgetOpens();
    MessageCounter doubleClicks(bar_, WM_LBUTTONDBLCLK);
    Input([&] {
        Click(AtRow(1));
        Click(AtRow(1));
    });
    EXPECT_EQ(doubleClicks.Count(), 1u) << "the second press was a double click";
    EXPECT_EQ(OpensEndingWithSentinel(), 2) << "one open for the double click, one for the sentinel";
}

// With hot tracking the row under the pointer lights up; without it only the
// pressed row does, and only while the pointer is on it.
TEST_F(BarClicks, HotColourFollowsThePointerOrThePress) {
    SetRows({L"Anna", L"Bruno", L"Clara"});
    const auto hotRows = [&] {
        PumpFor(80);
        const WindowPixels pixels(bar_);
        std::vector<int> rows;
        for (int row = 0; row < 3; ++row)
            if (pixels.Count(kHotBackground, RowRect(row)) > 0) rows.push_back(row);
        return rows;
    };

    Settings().HotTrackMode = TRUE;
    MouseMove(AtRow(1));
    EXPECT_EQ(hotRows(), std::vector<int>{1});
    MouseMove(AtRow(2));
    EXPECT_EQ(hotRows(), std::vector<int>{2});
    Park();
    EXPECT_EQ(hotRows(), std::vector<int>{}) << "leaving the bar clears the hot row";

    Settings().HotTrackMode = FALSE;
    Settings().InternalLock = TRUE;  // the press stays a press: no drag loop
    MouseMove(AtRow(1));
    EXPECT_EQ(hotRows(), std::vector<int>{});
    MouseDown(AtRow(1));
    EXPECT_EQ(hotRows(), std::vector<int>{1});
    MouseMove(AtRow(2));
    EXPECT_EQ(hotRows(), std::vector<int>{});
    MouseMove(AtRow(1));
    EXPECT_EQ(hotRows(), std::vector<int>{1});
    MouseUp(AtRow(2));
    PumpFor(50);
    MouseMove(AtRow(1));
    EXPECT_EQ(hotRows(), std::vector<int>{}) << "after the release nothing is pressed";
}

// The pointer leaving the bar clears the hot row, except while the context
// menu that a real right click on that row opened is up.
TEST_F(BarClicks, LeavingKeepsTheHotRowOnlyWhileTheMenuIsOpen) {
    SetRows({L"Anna", L"Bruno", L"Clara"});
    const struct {
        bool menuOpen;
        int selectedAfterLeave;
    } cases[] = {{false, -1}, {true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menuOpen ? "menu open" : "no menu");
        MouseMove(AtRow(1));
        PumpFor(80);
        ASSERT_EQ(Selected(), 1);
        const POINT row = AtRow(1);
        const POINT off = OffBar();
        MessageCounter leaves(bar_, WM_MOUSELEAVE);
        HWND menu = nullptr;
        bool left = false, platformTold = true;
        int selected = -2;
        Input([&] {
            if (c.menuOpen) {
                Click(row, MouseButton::Right);
                for (int i = 0; i < 300 && !menu; ++i) {
                    menu = ::FindWindowW(L"#32768", nullptr);
                    if (menu && !::IsWindowVisible(menu)) menu = nullptr;
                    if (!menu) ::Sleep(10);
                }
            }
            MouseMove(off);
            for (int i = 0; i < 100 && !left; ++i) {
                left = leaves.Count() > 0;
                if (!left) ::Sleep(10);
            }
            // Wine tells no window of a leave while a menu tracks the mouse:
            // say it as Windows does.
            if (!left) {
                platformTold = false;
                ::SendMessageW(bar_, WM_MOUSELEAVE, 0, 0);
                left = leaves.Count() > 0;
            }
            selected = int(::SendMessageW(bar_, LB_GETCURSEL, 0, 0));
            if (menu) ::PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
        });
        PumpPending();
        std::printf("the platform %s the bar of the leave\n", platformTold ? "told" : "did not tell");
        if (c.menuOpen) {
            EXPECT_NE(menu, nullptr) << "the right click opened the menu";
        } else {
            EXPECT_TRUE(platformTold) << "without a menu the platform tells of the leave";
        }
        EXPECT_TRUE(left) << "the bar was told the pointer left";
        EXPECT_EQ(selected, c.selectedAfterLeave);
        EXPECT_TRUE(PumpUntil([&] { return !menu || !::IsWindowVisible(menu); }, 3000)) << "the menu closed";
        Park();
    }
}

// Hot tracking changes the selection only when the hot row changes.
TEST_F(BarClicks, PointerMovesRepaintOnlyTheRowsThatChange) {
    SetRows({L"Anna", L"Bruno", L"Clara"});
    MouseMove(AtRow(0, 0.3));
    PumpFor(100);
    ASSERT_EQ(Selected(), 0);
    MessageCounter draws(bar_, WM_DRAWITEM);
    MouseMove(AtRow(0, 0.5));
    PumpFor(40);
    MouseMove(AtRow(0, 0.7));
    PumpFor(80);
    EXPECT_EQ(draws.Count(), 0u) << "moves within one row";
    MouseMove(AtRow(1, 0.5));
    PumpFor(80);
    EXPECT_EQ(draws.Count(), 2u) << "the old and the new hot row";
}

}  // namespace
}  // namespace bartest
