// The bar's adjustments of the host's bar frame: the title area and close
// button hidden or shown as the settings say, the bar window's place in the
// rebar as the host moves it, and the frame given back when the bar hides.
#include <windows.h>
#include <gtest/gtest.h>

#include "BandTesting.h"
#include "FolderWindow.h"
#include "WindowCapture.h"
#include "support/TestSupport.h"

using testsupport::kBandClsid;

namespace {

// The bar window's window rectangle in the rebar's client coordinates.
RECT RectInParent(HWND window) {
    // GetWindowRect gives screen coordinates. MapWindowPoints with a null source converts both
    // corners, which are the two POINTs of the RECT, into the parent's client coordinates.
    RECT r{};
    ::GetWindowRect(window, &r);
    ::MapWindowPoints(nullptr, ::GetParent(window), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

int Height(const RECT& r) { return r.bottom - r.top; }
int Width(const RECT& r) { return r.right - r.left; }

// The fixture opens a folder window without helper objects and hosts a locally made band in it. It
// then waits for the first paint, which is when the frame adjustments are applied.
class FrameAdjust : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(appData_.Ready());
        ASSERT_TRUE(band_.Made());
        host::FolderWindowOptions options;
        options.loadHelperObjects = false;
        ASSERT_TRUE(folder_.Open(options));
        ASSERT_EQ(folder_.HostBand(band_.Unknown(), kBandClsid), S_OK);
        bar_ = band_->BarHwnd();
        rebar_ = folder_.Bar().Rebar();
        close_ = folder_.Bar().CloseButton();
        ASSERT_TRUE(::IsWindow(bar_));
        // The wait is bounded at 5000 ms. Pending messages are then pumped so that moves posted
        // during the first paint land before any position is read.
        ASSERT_TRUE(host::WaitUntilPainted(folder_.Window(), 5000));
        testsupport::PumpPending();
    }
    void TearDown() override { folder_.Close(); }

    // Lets the host size its frame anew (as when the folder window is resized).
    void HostLayout(int width, int height) {
        ::SetWindowPos(folder_.Window(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
        // Pumping lets the host's resulting moves of the bar reach the band before the test reads
        // positions.
        testsupport::PumpPending();
    }

    // Members are destroyed in reverse order, so the band and the folder window go before the
    // app-data folder.
    testsupport::ScopedAppDataFolder appData_;
    bandtest::LocalBand band_;
    host::FolderWindow folder_;
    HWND bar_ = nullptr;
    HWND rebar_ = nullptr;
    HWND close_ = nullptr;
};

}  // namespace

TEST_F(FrameAdjust, DefaultsHideTheTitleAreaAndTheCloseButtonAtTheFirstPaint) {
    // The title height must be positive, or the offset check below would prove nothing.
    ASSERT_GT(folder_.Bar().TitleHeight(), 0);
    EXPECT_TRUE(band_->TitleHidden());
    EXPECT_FALSE(band_->FrameAdjustPending());
    // The recorded offset equals the title area's height, the distance the bar is moved up to
    // cover it.
    EXPECT_EQ(band_->TitleOffset(), folder_.Bar().TitleHeight());
    EXPECT_FALSE(::IsWindowVisible(close_));

    RECT rebar{};
    ::GetWindowRect(rebar_, &rebar);
    RECT bar = RectInParent(bar_);
    EXPECT_EQ(bar.left, 0);
    EXPECT_EQ(bar.top, 0);
    EXPECT_EQ(Width(bar), Width(rebar));
    // The bar fills the whole rebar from its top-left corner.
    EXPECT_EQ(Height(bar), Height(rebar));

    // Later host moves keep it at (0, 0) with the frame window's height.
    HostLayout(700, 450);
    RECT frame{};
    ::GetWindowRect(folder_.Bar().Frame(), &frame);
    bar = RectInParent(bar_);
    EXPECT_EQ(bar.left, 0);
    EXPECT_EQ(bar.top, 0);
    // After a host layout, the bar's height follows the frame window's height, not the rebar's.
    EXPECT_EQ(Height(bar), Height(frame));
}

TEST_F(FrameAdjust, TitleOffsetIsMeasuredWhenHidingAndKeptBelowTheShownTitle) {
    band_->ApplyTitleBarMode(FALSE);
    ASSERT_FALSE(band_->TitleHidden());
    ExplorerFrame::FrameState state = band_->Frame();
    // With the offset cleared and an adjustment marked pending, the next hide measures the offset
    // anew from the bar's current top.
    state.titleOffset = 0;  // host moves pass unchanged now
    state.adjustPending = TRUE;
    band_->SetFrameState(state);
    RECT client{};
    ::GetClientRect(rebar_, &client);
    ::SetWindowPos(bar_, nullptr, 0, 20, client.right, client.bottom - 20, SWP_NOZORDER);
    ASSERT_EQ(RectInParent(bar_).top, 20);

    band_->ApplyTitleBarMode(TRUE);
    // Hiding measures 20 from the bar's top and moves the bar up to 0.
    EXPECT_EQ(band_->TitleOffset(), 20);
    EXPECT_EQ(RectInParent(bar_).top, 0);

    band_->ApplyTitleBarMode(FALSE);
    RECT bar = RectInParent(bar_);
    // Showing the title again puts the bar back at 20, and its height shrinks by the same 20
    // pixels.
    EXPECT_EQ(bar.top, 20);
    EXPECT_EQ(Height(bar), client.bottom - 20);
}

TEST_F(FrameAdjust, MovesWithoutPositionOrSizeAreLeftAsTheyCame) {
    struct Case {
        const char* state;
        BOOL titleHidden;
        int titleOffset;
        UINT flags;
    };
    // Each case carries SWP_NOMOVE or SWP_NOSIZE. AdjustBarPosition claims every such move as the
    // bar's yet leaves all four fields as given, whatever the title state.
    const Case cases[] = {
        {"hidden, no move", TRUE, 20, SWP_NOMOVE},  {"hidden, no size", TRUE, 20, SWP_NOSIZE},
        {"shown, no move", FALSE, 20, SWP_NOMOVE},  {"shown, no size", FALSE, 20, SWP_NOSIZE},
        {"unmeasured, no move", FALSE, 0, SWP_NOMOVE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        ExplorerFrame::FrameState state = band_->Frame();
        state.titleHidden = c.titleHidden;
        state.titleOffset = c.titleOffset;
        band_->SetFrameState(state);
        WINDOWPOS pos{bar_, nullptr, 7, 9, 111, 222, c.flags};
        EXPECT_TRUE(band_->AdjustBarPosition(&pos));
        EXPECT_EQ(pos.x, 7);
        EXPECT_EQ(pos.y, 9);
        EXPECT_EQ(pos.cx, 111);
        EXPECT_EQ(pos.cy, 222);
    }
    // Another window's move, and a move before anything was measured, are not ours.
    WINDOWPOS other{rebar_, nullptr, 7, 9, 111, 222, 0};
    // A WINDOWPOS for any window other than the bar is not claimed.
    EXPECT_FALSE(band_->AdjustBarPosition(&other));
    ExplorerFrame::FrameState state = band_->Frame();
    state.titleHidden = FALSE;
    state.titleOffset = 0;
    band_->SetFrameState(state);
    WINDOWPOS plain{bar_, nullptr, 7, 9, 111, 222, 0};
    // A shown title with a zero offset means nothing was measured yet. The move is not claimed,
    // and y stays 9.
    EXPECT_FALSE(band_->AdjustBarPosition(&plain));
    EXPECT_EQ(plain.y, 9);
}

TEST_F(FrameAdjust, ShowingTheTitleAgainRestoresTheCloseButtonOnlyWhenItIsWanted) {
    for (BOOL mode : {FALSE, TRUE}) {
        SCOPED_TRACE(mode);
        band_->Settings().CloseButtonMode = mode;
        band_->ApplyTitleBarMode(TRUE);
        // Hiding the title hides the close button whichever mode is set.
        EXPECT_FALSE(::IsWindowVisible(close_));
        band_->ApplyTitleBarMode(FALSE);
        // Compared as truth values, because IsWindowVisible may return any non-zero value for
        // true.
        EXPECT_EQ(::IsWindowVisible(close_) != FALSE, mode != FALSE);
        EXPECT_EQ(band_->IsCloseButtonShown(), mode);
    }
}

TEST_F(FrameAdjust, ARebarWithoutCloseButtonStillMovesTheBarAndSaysWeird) {
    ::DestroyWindow(close_);
    band_->ApplyTitleBarMode(FALSE);
    EXPECT_EQ(RectInParent(bar_).top, band_->TitleOffset());
    band_->ApplyTitleBarMode(TRUE);
    EXPECT_EQ(RectInParent(bar_).top, 0);

    // The watcher records message boxes shown while it runs. It is stopped before its records are
    // read.
    testsupport::ModalBoxWatcher boxes;
    EXPECT_FALSE(band_->IsCloseButtonShown());
    boxes.Stop();
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, L"WEIRD");
    EXPECT_EQ(boxes.Last().caption, L"");
}

TEST_F(FrameAdjust, CloseButtonChoiceIsStoredOnlyWhenAsked) {
    // The first argument shows or hides the button, and the second decides whether the choice is
    // saved. Here it is shown but not saved, so the setting stays FALSE.
    EXPECT_TRUE(band_->ShowCloseButton(TRUE, FALSE));
    EXPECT_TRUE(::IsWindowVisible(close_));
    EXPECT_FALSE(band_->Settings().CloseButtonMode);
    EXPECT_TRUE(band_->ShowCloseButton(FALSE, TRUE));
    EXPECT_FALSE(::IsWindowVisible(close_));
    EXPECT_TRUE(band_->ShowCloseButton(TRUE, TRUE));
    EXPECT_TRUE(band_->Settings().CloseButtonMode);
}

TEST_F(FrameAdjust, HidingTheBarGivesTheFrameBackAndTheNextPaintTakesItAgain) {
    const int title = folder_.Bar().TitleHeight();
    // Hiding the bar shows the title and close button again and puts the bar back below the title.
    // It also marks an adjustment pending for the next paint.
    ASSERT_EQ(band_->ShowDW(FALSE), S_OK);
    EXPECT_FALSE(band_->TitleHidden());
    EXPECT_TRUE(::IsWindowVisible(close_));
    EXPECT_TRUE(band_->FrameAdjustPending());
    EXPECT_EQ(RectInParent(bar_).top, title);

    ASSERT_EQ(band_->ShowDW(TRUE), S_OK);
    ::UpdateWindow(bar_);
    ::RedrawWindow(bar_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(band_->TitleHidden());
    EXPECT_FALSE(band_->FrameAdjustPending());
    EXPECT_EQ(RectInParent(bar_).top, 0);
    EXPECT_FALSE(::IsWindowVisible(close_));
}

TEST_F(FrameAdjust, ShownTitleKeepsApplyingTheCloseButtonAtEveryPaint) {
    // Title shown, close button wanted.
    band_->Settings().TitleBarMode = 0;
    band_->Settings().CloseButtonMode = 1;
    ASSERT_EQ(band_->ShowDW(FALSE), S_OK);
    EXPECT_FALSE(band_->FrameAdjustPending()) << "a shown title has nothing to hide again";
    ExplorerFrame::FrameState state = band_->Frame();
    state.adjustPending = TRUE;
    // Forces a pending adjustment and hides the button by hand, to show that the next paint
    // restores it.
    band_->SetFrameState(state);
    ::ShowWindow(close_, SW_HIDE);
    ASSERT_EQ(band_->ShowDW(TRUE), S_OK);
    ::RedrawWindow(bar_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(::IsWindowVisible(close_));
    EXPECT_FALSE(band_->TitleHidden());
    // A shown title leaves the adjustment pending, so the close button is applied again at every
    // paint.
    EXPECT_TRUE(band_->FrameAdjustPending());
}
