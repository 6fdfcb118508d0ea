// Dragging rows of the hosted bar with real input: reordering, appending,
// removal off the bar, the gap and the floating picture while dragging, and
// a drag whose mouse capture is taken away.
#include "BarInputFixture.h"

#include <cstdio>
#include <cstdlib>

#include "WindowCapture.h"

using namespace testsupport;

namespace bartest {
namespace {

HWND g_captureBefore = nullptr;
HWND g_captureAfter = nullptr;

class BarDrags : public BarInput {
public:
    // Press at from, move through the points (pausing so the bar follows),
    // release at the last one.
    static void DragThrough(POINT from, std::initializer_list<POINT> through, const std::function<void()>& before = {}) {
        MouseMove(from);
        ::Sleep(30);
        MouseDown(from);
        ::Sleep(30);
        POINT last = from;
        for (POINT p : through) {
            for (int i = 1; i <= 4; ++i) {
                MouseMove(POINT{last.x + (p.x - last.x) * i / 4, last.y + (p.y - last.y) * i / 4});
                ::Sleep(25);
            }
            last = p;
        }
        if (before) before();
        MouseUp(last);
        ::Sleep(30);
    }
    static HWND PictureWindow() { return ::FindWindowW(L"Static", L"DraggerWindow"); }
};

using Names = std::vector<std::wstring>;

struct DragCase {
    const char* name;
    int from;  // row pressed
    std::function<std::vector<POINT>(BarInput&)> path;
    Names after;
    bool gapAtRelease;  // the gap still shows where the button comes up
};

TEST_F(BarDrags, ReleasePlacesTheRow) {
    const DragCase cases[] = {
        {"third row over the middle of the first", 2,
         [](BarInput& b) { return std::vector<POINT>{b.AtRow(1), b.AtRow(0, 0.5)}; },
         {L"Clara", L"Anna", L"Bruno", L"-", L"Dora"}, true},
        {"released below the last row", 0,
         [](BarInput& b) {
             const RECT last = b.RowRect(4);
             return std::vector<POINT>{b.AtRow(2), b.AtClient(20, last.bottom + 30)};
         },
         {L"Bruno", L"Clara", L"-", L"Dora", L"Anna"}, false},
        {"released where it was taken", 1,
         [](BarInput& b) {
             const POINT start = b.AtRow(1);
             return std::vector<POINT>{POINT{start.x, start.y + 12}, start};
         },
         {L"Anna", L"Bruno", L"Clara", L"-", L"Dora"}, true},
        {"a separator over the middle of the first row", 3,
         [](BarInput& b) { return std::vector<POINT>{b.AtRow(1), b.AtRow(0, 0.5)}; },
         {L"-", L"Anna", L"Bruno", L"Clara", L"Dora"}, true},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetRows({L"Anna", L"Bruno", L"Clara", L"-", L"Dora"});
        // The rows as the file holds them before the drag.
        ::DeleteFileW(appData_.ItemsFile().c_str());
        band_->WriteItemsFile(true);
        const std::string before = testsupport::ReadFileBytes(appData_.ItemsFile());
        ASSERT_FALSE(before.empty());
        const int separatorHeight = int(Settings().SeparatorRowHeight());
        const int shortcutHeight = int(Settings().ShortcutRowHeight());
        const bool separator = c.from == 3;
        const POINT from = AtRow(c.from);
        const std::vector<POINT> path = c.path(*this);
        RECT client{};
        ::GetClientRect(bar_, &client);
        ASSERT_GT(client.bottom, RowRect(4).bottom + 40) << "room below the last row";
        ForgetOpens();
        bool pictureSeen = false;
        int gapHeight = -1;
        Input([&] {
            DragThrough(from, {path[0], path[1]}, [&] {
                pictureSeen = ::IsWindowVisible(PictureWindow()) != FALSE;
                for (const bandtest::Row& row : bandtest::ReadRows(bar_))
                    if (row.text == L"RailstripSpacerItem") gapHeight = row.height;
            });
        });
        EXPECT_EQ(Rows(), c.after);
        EXPECT_TRUE(pictureSeen) << "the row's picture follows the pointer";
        EXPECT_EQ(PictureWindow(), nullptr) << "and is gone after the drop";
        if (c.gapAtRelease) {
            EXPECT_EQ(gapHeight, separator ? separatorHeight : shortcutHeight);
        }
        EXPECT_EQ(band_->CurrentDrag(), nullptr);
        EXPECT_FALSE(band_->Dragging());
        // A drag that changed the order is written soon; one that did not leaves the file as it was.
        const bool moved = c.after != Names{L"Anna", L"Bruno", L"Clara", L"-", L"Dora"};
        if (moved) {
            EXPECT_TRUE(testsupport::PumpUntil([&] { return testsupport::ReadFileBytes(appData_.ItemsFile()) != before; }, 5000))
                << "the new order is written";
        } else {
            PumpFor(1000);
            EXPECT_EQ(testsupport::ReadFileBytes(appData_.ItemsFile()), before) << "a drag that changed nothing writes nothing";
        }
        EXPECT_EQ(OpensEndingWithSentinel(), 1) << "a drag opens nothing: only the sentinel click opened";
        Park();
    }
}

// Off the bar the row is removed and its picture goes with it.
TEST_F(BarDrags, ReleaseOffTheBarRemovesTheRowAndFreesItsHandles) {
    auto setThreeRows = [&] {
        SetRows({L"Anna", L"Bruno", L"Clara"});
        // Rows of one target share their icon: the third row gets a picture of its own.
        ItemList(bar_).At(2)->imageBitmap.Reset(::CreateBitmap(8, 8, 1, 32, nullptr));
        ::RedrawWindow(bar_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        testsupport::PumpPending();
    };
    // A first drag, put back where it started, makes what drags and paints keep for later.
    setThreeRows();
    const POINT start = AtRow(2);
    Input([&] { DragThrough(start, {POINT{start.x, start.y + 12}, start}); });
    ASSERT_EQ(Rows(), (Names{L"Anna", L"Bruno", L"Clara"}));
    Park();
    PumpFor(700);  // no double click with the next press
    SetRows({L"Anna", L"Bruno"});
    const int withoutThird = bandtest::LiveGdiObjectCount();
    setThreeRows();
    const int withThird = bandtest::LiveGdiObjectCount();
    ASSERT_GT(withThird, withoutThird) << "the third row holds a picture";
    const POINT from = AtRow(2);
    const POINT off = OffBar();
    Input([&] { DragThrough(from, {AtRow(1), off}); });
    PumpFor(100);
    EXPECT_EQ(Rows(), (Names{L"Anna", L"Bruno"}));
    EXPECT_EQ(PictureWindow(), nullptr);
    EXPECT_EQ(bandtest::LiveGdiObjectCount(), withoutThird);
}

// Another window takes the mouse while a row is dragged: the row goes back to
// where it was as soon as the bar is told, and no gap is left behind.
TEST_F(BarDrags, LostCaptureRestoresTheRow) {
    SetRows({L"Anna", L"Bruno", L"Clara"});
    // A window of this thread that takes the mouse when asked.
    WNDCLASSW wc{};
    wc.lpfnWndProc = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (msg == WM_APP) {
            g_captureBefore = ::GetCapture();
            ::SetCapture(hwnd);
            g_captureAfter = ::GetCapture();
        }
        return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    };
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"BarTestCaptureTaker";
    ::RegisterClassW(&wc);
    const HWND taker = ::CreateWindowExW(0, wc.lpszClassName, L"take", WS_POPUP | WS_VISIBLE, 0, 0, 40, 20,
                                         nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(taker);
    // Whether the bar was told that the taker has the mouse now.
    static HWND s_toldOf = nullptr;
    s_toldOf = nullptr;
    const SUBCLASSPROC watch = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                  DWORD_PTR) -> LRESULT {
        if (msg == WM_CAPTURECHANGED && lParam && HWND(lParam) != hwnd) s_toldOf = HWND(lParam);
        return ::DefSubclassProc(hwnd, msg, wParam, lParam);
    };
    ::SetWindowSubclass(bar_, watch, 9, 0);
    Names during, afterTaken;
    bool platformTold = false;
    const POINT from = AtRow(2);
    const POINT to = AtRow(0);
    Input([&] {
        DragThrough(from, {AtRow(1), to}, [&] {
            during = Rows();
            ::SendMessageW(taker, WM_APP, 0, 0);
            platformTold = s_toldOf == taker;
            // Where the platform does not tell the window that lost the
            // capture, say it as Windows does.
            if (!platformTold) ::SendMessageW(bar_, WM_CAPTURECHANGED, 0, LPARAM(taker));
            afterTaken = Rows();
        });
    });
    ::RemoveWindowSubclass(bar_, watch, 9);
    ::ReleaseCapture();
    ::DestroyWindow(taker);
    std::printf("the platform %s the bar of the lost capture\n", platformTold ? "told" : "did not tell");
    EXPECT_EQ(during, (Names{L"gap", L"Anna", L"Bruno"})) << "the drag was under way";
    EXPECT_EQ(g_captureBefore, bar_) << "the bar held the mouse";
    EXPECT_EQ(g_captureAfter, taker) << "then the other window";
    EXPECT_EQ(afterTaken, (Names{L"Anna", L"Bruno", L"Clara"})) << "the row is back once the capture is gone";
    EXPECT_EQ(PictureWindow(), nullptr) << "and its picture is gone";
    EXPECT_FALSE(band_->Dragging());
    {
        SCOPED_TRACE("a later press is a plain click: no drag is left over");
        Park();
        PumpFor(700);
        const POINT press = AtRow(1);
        Input([&] { Click(press); });
        EXPECT_EQ(Rows(), (Names{L"Anna", L"Bruno", L"Clara"}));
        EXPECT_EQ(band_->CurrentDrag(), nullptr);
        EXPECT_EQ(PictureWindow(), nullptr);
    }
}

// Pixels of image within tolerance 3 of colour in each channel.
int CountNear(const host::WindowImage& image, COLORREF colour) {
    int count = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const COLORREF p = image.At(x, y);
            count += std::abs(int(GetRValue(p)) - int(GetRValue(colour))) <= 3 &&
                     std::abs(int(GetGValue(p)) - int(GetGValue(colour))) <= 3 &&
                     std::abs(int(GetBValue(p)) - int(GetBValue(colour))) <= 3;
        }
    }
    return count;
}

// The floating picture of the dragged row, as the screen shows it: the row
// (painted hot) at 150/255 of its strength (no compositor here blends it
// with what lies below, so it shows scaled toward black), its corner kept at
// the grab offset from the pointer wherever the pointer goes.
TEST_F(BarDrags, ThePictureShowsTheRowAtItsOpacityAndFollowsTheGrabPoint) {
    SetRows({L"Anna", L"Bruno", L"Clara"});
    const RECT rowRect = RowRect(2);
    const POINT rowCorner = AtClient(rowRect.left, rowRect.top);
    const POINT from = AtRow(2, 0.3);
    const POINT grab{from.x - rowCorner.x, from.y - rowCorner.y};
    const POINT stops[] = {OffBar(), POINT{OffBar().x + 40, OffBar().y + 70}};
    const COLORREF seen = RGB(GetRValue(kHotBackground) * 150 / 255, GetGValue(kHotBackground) * 150 / 255,
                              GetBValue(kHotBackground) * 150 / 255);
    struct Seen {
        RECT frame{};
        int scaled = 0, opaque = 0, area = 0;
    } at[2];
    Input([&] {
        MouseMove(from);
        ::Sleep(30);
        MouseDown(from);
        ::Sleep(30);
        POINT last = from;
        for (int s = 0; s < 2; ++s) {
            for (int i = 1; i <= 4; ++i) {
                MouseMove(POINT{last.x + (stops[s].x - last.x) * i / 4, last.y + (stops[s].y - last.y) * i / 4});
                ::Sleep(25);
            }
            last = stops[s];
            const RECT wanted{last.x - grab.x, last.y - grab.y, last.x - grab.x + (rowRect.right - rowRect.left),
                              last.y - grab.y + (rowRect.bottom - rowRect.top)};
            for (int i = 0; i < 200; ++i) {
                HWND picture = PictureWindow();
                if (picture && ::IsWindowVisible(picture)) ::GetWindowRect(picture, &at[s].frame);
                if (::EqualRect(&at[s].frame, &wanted)) break;
                ::Sleep(10);
            }
            // The picture reaches the screen a moment after its window moved.
            for (int i = 0; i < 100; ++i) {
                host::WindowImage image;
                if (host::CaptureScreen(at[s].frame, image)) {
                    at[s].area = image.width * image.height;
                    at[s].scaled = CountNear(image, seen);
                    at[s].opaque = CountNear(image, kHotBackground);
                }
                if (at[s].scaled > at[s].area / 3) break;
                ::Sleep(20);
            }
        }
        // Back where it was taken: the row goes back in its place.
        for (int i = 1; i <= 4; ++i) {
            MouseMove(POINT{last.x + (from.x - last.x) * i / 4, last.y + (from.y - last.y) * i / 4});
            ::Sleep(25);
        }
        MouseUp(from);
        ::Sleep(30);
    });
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(s == 0 ? "first stop" : "second stop");
        EXPECT_EQ(at[s].frame.left, stops[s].x - grab.x) << "the grab point stays under the pointer";
        EXPECT_EQ(at[s].frame.top, stops[s].y - grab.y);
        EXPECT_EQ(at[s].frame.right - at[s].frame.left, rowRect.right - rowRect.left) << "the row's size";
        EXPECT_EQ(at[s].frame.bottom - at[s].frame.top, rowRect.bottom - rowRect.top);
        EXPECT_GT(at[s].scaled, at[s].area / 3) << "the hot row's background at 150/255";
        EXPECT_EQ(at[s].opaque, 0) << "no pixel of it at full strength";
    }
    EXPECT_EQ(Rows(), (Names{L"Anna", L"Bruno", L"Clara"}));
}

// The pointer reaches the top of the first row without crossing the middle
// of another: released there, the row goes in before the first.
TEST_F(BarDrags, DropOnTheFirstRowWithoutAGapInsertsBeforeIt) {
    SetRows({L"Anna", L"Bruno", L"Clara", L"Dora"});
    const POINT from = AtRow(3);
    const POINT top = AtRow(0, 0.1);
    Names during;
    Input([&] {
        MouseMove(from);
        ::Sleep(30);
        MouseDown(from);
        ::Sleep(30);
        MouseMove(top);  // one jump: DragDetect takes it, no row is crossed
        ::Sleep(150);
        during = Rows();
        MouseUp(top);
        ::Sleep(30);
    });
    EXPECT_EQ(during, (Names{L"Anna", L"Bruno", L"Clara", L"gap"}));
    EXPECT_EQ(Rows(), (Names{L"Dora", L"Anna", L"Bruno", L"Clara"}));
}


// The host ends the band while a row is being dragged (the button still
// down): the floating picture and the drag record end with the bar.
TEST_F(BarDrags, ABarClosedMidDragTakesThePictureWithIt) {
    SetRows({L"Anna", L"Bruno", L"Clara"});
    const POINT from = AtRow(2);
    const POINT to = AtRow(0);
    Input([&] {
        MouseMove(from);
        ::Sleep(30);
        MouseDown(from);
        ::Sleep(30);
        for (int i = 1; i <= 4; ++i) {
            MouseMove(POINT{from.x, from.y + (to.y - from.y) * i / 4});
            ::Sleep(25);
        }
    });
    PumpFor(100);
    ASSERT_NE(band_->CurrentDrag(), nullptr) << "the drag is under way";
    ASSERT_TRUE(::IsWindowVisible(PictureWindow()));

    folder_.Bar().Close();
    PumpFor(100);
    EXPECT_FALSE(::IsWindow(bar_));
    EXPECT_EQ(PictureWindow(), nullptr) << "the picture went with the bar";
    EXPECT_EQ(band_->CurrentDrag(), nullptr);
    EXPECT_FALSE(band_->Dragging());
    Input([&] { MouseUp(to); });
}

}  // namespace
}  // namespace bartest
