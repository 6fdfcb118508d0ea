// The About box's link control on a static text of a test window: colours,
// cursor, focus, and the keys and clicks that open its address.
#include <gtest/gtest.h>

#include <windows.h>
#include <string>

#include "DialogDriving.h"
#include "LinkAssociation.h"
#include "support/Handles.h"
#include "support/MessagePump.h"
#include "support/WindowPixels.h"
#include "ui/LinkControl.h"

namespace {

// The address uses the test scheme, so opening it reaches association_, whose Opened() list the
// tests read back.
constexpr wchar_t kScheme[] = L"navitrel-linktest";
constexpr wchar_t kAddress[] = L"navitrel-linktest:first";

class LinkControlTest : public testing::Test {
protected:
    void SetUp() override {
        // A visible popup parent gives the text an on-screen area to paint, which the pixel counts
        // and the focus comparison need.
        parent_.Reset(::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 40, 40, 240, 80, nullptr, nullptr,
                                        ::GetModuleHandleW(nullptr), nullptr));
        ASSERT_TRUE(parent_);
        // Control ID 239 is the one the address query test passes to LinkAddress with the parent;
        // the text spans 200 by 40, so (5,5) lies on it and x = 500 lies off it.
        text_ = ::CreateWindowExW(0, L"STATIC", L"Navitrel Page", WS_CHILD | WS_VISIBLE, 10, 10, 200, 40,
                                  parent_.Get(), reinterpret_cast<HMENU>(239), ::GetModuleHandleW(nullptr), nullptr);
        ASSERT_TRUE(text_);
        ::SendMessageW(text_, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        ASSERT_TRUE(association_.Ready());
        ASSERT_TRUE(link_.Attach(text_, kAddress));
        Redraw();
    }

    // Paints the parent and its children synchronously (RDW_UPDATENOW), then runs whatever the
    // paint posted, so pixels read next show the current state.
    void Redraw() {
        ::RedrawWindow(parent_.Get(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        testsupport::PumpPending();
    }
    // Redraws before counting, so a colour change caused by a click is already on screen; returns
    // how many of the text's pixels have exactly that colour.
    int Pixels(COLORREF colour) {
        Redraw();
        testsupport::WindowPixels pixels(text_);
        return pixels.Count(colour);
    }
    // A press and a release at the same client point, the sequence the tests count as one click.
    void ClickAt(int x, int y) {
        ::SendMessageW(text_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        ::SendMessageW(text_, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }

    dialogtest::LinkAssociation association_{kScheme};
    UniqueHWnd parent_;
    HWND text_ = nullptr;
    LinkControl link_;
};

}  // namespace

TEST_F(LinkControlTest, DrawsInTheLinkColourUntilOpenedThenInTheVisitedColour) {
    EXPECT_GT(Pixels(LinkControl::kLinkColor), 0);
    EXPECT_EQ(Pixels(LinkControl::kVisitedColor), 0);
    // WaitForOpened(1) below waits until the open is recorded before Visited and the colours are
    // checked.
    ClickAt(5, 5);
    ASSERT_TRUE(association_.WaitForOpened(1));
    EXPECT_TRUE(link_.Visited());
    EXPECT_EQ(Pixels(LinkControl::kLinkColor), 0);
    EXPECT_GT(Pixels(LinkControl::kVisitedColor), 0);
}

TEST_F(LinkControlTest, ShowsTheHandCursorAndTakesTheMouse) {
    ::SendMessageW(text_, WM_SETCURSOR, reinterpret_cast<WPARAM>(text_), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_HAND));
    // lParam 0 is the screen point (0,0), outside the control at (50,50), so HTCLIENT here shows
    // the control answers without regard to position.
    EXPECT_EQ(::SendMessageW(text_, WM_NCHITTEST, 0, 0), HTCLIENT) << "a plain static lets clicks through";
    EXPECT_TRUE(::GetWindowLongW(text_, GWL_STYLE) & WS_TABSTOP);
}

// A click is a press and a release on the link; the press takes the focus.
TEST_F(LinkControlTest, AClickOpensTheAddressAndAReleaseOutsideDoesNot) {
    ::SendMessageW(text_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(::GetFocus(), text_);
    ::SendMessageW(text_, WM_LBUTTONUP, 0, MAKELPARAM(500, 5));
    ::SendMessageW(text_, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));  // a release without a press
    // Gives an open wrongly triggered by the outside release or the lone release 300 ms to be
    // recorded before Opened() is checked.
    testsupport::PumpFor(300);
    EXPECT_TRUE(association_.Opened().empty());
    ClickAt(5, 5);
    ASSERT_TRUE(association_.WaitForOpened(1));
    EXPECT_EQ(association_.Opened(), std::vector<std::wstring>{kAddress});
}

TEST_F(LinkControlTest, EnterAndSpaceOpenTheAddressOtherKeysDoNot) {
    // The MSG passed as lParam describes the pending Enter key-down, which WM_GETDLGCODE inspects.
    MSG enter{text_, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    EXPECT_TRUE(::SendMessageW(text_, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)) & DLGC_WANTMESSAGE)
        << "Enter must reach the link, not the default button";
    ::SendMessageW(text_, WM_KEYDOWN, 'A', 0);
    ::SendMessageW(text_, WM_KEYDOWN, VK_RETURN, 0);
    ::SendMessageW(text_, WM_KEYDOWN, VK_SPACE, 0);
    // 'A' must not open; after two opens arrive, a further 300 ms lets a third, wrong one show up
    // before the exact list is compared.
    ASSERT_TRUE(association_.WaitForOpened(2));
    testsupport::PumpFor(300);
    EXPECT_EQ(association_.Opened(), (std::vector<std::wstring>{kAddress, kAddress}));
}

TEST_F(LinkControlTest, FocusIsShownAroundTheText) {
    ::SetFocus(parent_.Get());
    Redraw();
    // Focus is on the parent first, so this capture shows the text without its focus rectangle.
    testsupport::WindowPixels unfocused(text_);
    ::SetFocus(text_);
    ASSERT_EQ(::GetFocus(), text_);
    Redraw();
    testsupport::WindowPixels focused(text_);
    ASSERT_TRUE(unfocused.Valid() && focused.Valid());
    // The dotted focus rectangle starts at the text's top-left corner.
    EXPECT_NE(focused.At(0, 0), unfocused.At(0, 0));
}

// The address is read a character at a time: the query carries no buffer, so
// one posted or sent by anyone, with any parameters, writes nowhere.
TEST_F(LinkControlTest, AnAddressQueryFromAnyoneWithAnyParametersDoesNoHarm) {
    const struct {
        WPARAM wParam;
        LPARAM lParam;
    } kGarbage[] = {{0, 0x10}, {4096, LPARAM(0xDEADBEEF)}, {WPARAM(-1), LPARAM(-1)}, {1, 0}};
    for (const auto& garbage : kGarbage) {
        // Posted rather than sent, so each query arrives through the message queue; PumpPending
        // delivers it before the window is checked.
        ASSERT_TRUE(::PostMessageW(text_, LinkControl::kGetAddressCharMessage, garbage.wParam, garbage.lParam));
        testsupport::PumpPending();
        ASSERT_TRUE(::IsWindow(text_));
    }
    // After all the queries the address still reads back whole through the parent and ID 239, and
    // a click still opens exactly it.
    EXPECT_EQ(dialogtest::LinkAddress(parent_.Get(), 239), kAddress);
    ClickAt(5, 5);
    ASSERT_TRUE(association_.WaitForOpened(1));
    EXPECT_EQ(association_.Opened(), std::vector<std::wstring>{kAddress});
}
