// The bar's fading tooltip: shown by resting the pointer on a row of a bar
// that draws no names, its place, the fade and its picture.
#include "BarInputFixture.h"

#include <algorithm>
#include <cstdlib>

#include "WindowCapture.h"

#include "bar/TooltipWindow.h"
#include "support/ColorMode.h"
#include "support/DisplayScale.h"
#include "support/GdiplusSession.h"

using namespace testsupport;

namespace bartest {
namespace {

class BarTooltip : public BarInput {};

// How the tooltip on the screen compares with a picture of the tooltip's
// (premultiplied, as the window was given it): without a compositor the
// screen shows the picture's pixels unblended wherever their alpha is above 0.
struct ScreenMatch {
    int covered = 0;    // pixels of the picture with alpha above 0
    int differing = 0;  // of those, pixels the screen shows otherwise
};

ScreenMatch CompareWithScreen(HWND tooltip, const UINT32* bits) {
    ScreenMatch match;
    RECT frame{};
    ::GetWindowRect(tooltip, &frame);
    host::WindowImage screen;
    if (!host::CaptureScreen(frame, screen)) return match;
    const int width = std::min<int>(screen.width, TooltipWindow::kPictureWidth);
    const int height = std::min<int>(screen.height, TooltipWindow::kPictureHeight);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const UINT32 pixel = bits[y * TooltipWindow::kPictureWidth + x];
            if ((pixel >> 24) == 0) continue;
            ++match.covered;
            const COLORREF shown = screen.At(x, y);
            const int dr = int(GetRValue(shown)) - int((pixel >> 16) & 0xFF);
            const int dg = int(GetGValue(shown)) - int((pixel >> 8) & 0xFF);
            const int db = int(GetBValue(shown)) - int(pixel & 0xFF);
            if (std::abs(dr) > 2 || std::abs(dg) > 2 || std::abs(db) > 2) ++match.differing;
        }
    }
    return match;
}

struct HoverCase {
    const char* name;
    UINT display;
    BOOL enabled;
    bool shown;
};

TEST_F(BarTooltip, RestingOnARowShowsItsNameOnlyWhenNamesAreNotDrawn) {
    SetRows({L"Anna", L"Bruno", L"-", L"Clara"});
    const HoverCase cases[] = {
        {"image only", kDataDisplayImageOnly, TRUE, true},
        {"image only, tooltips off", kDataDisplayImageOnly, FALSE, false},
        {"image and name", kDataDisplayBoth, TRUE, false},
        {"name only", kDataDisplayTextOnly, TRUE, false},
    };
    TooltipWindow& tooltip = band_->Tooltip();
    tooltip.FadeSpeed = 10;
    int offset = 0;
    for (const HoverCase& c : cases) {
        SCOPED_TRACE(c.name);
        Settings().SetDataDisplay(c.display);
        tooltip.Enabled = c.enabled;
        // A new point each time: resting where the last hover was shows nothing new.
        const POINT rest{AtRow(1).x + (offset += 3), AtRow(1).y};
        MouseMove(POINT{rest.x, rest.y - 4});
        PumpFor(30);
        MouseMove(rest);
        const bool shown = PumpUntil([&] { return tooltip.IsVisible(); }, c.shown ? 3000 : 800);
        EXPECT_EQ(shown, c.shown);
        if (shown) {
            RECT frame{};
            ::GetWindowRect(tooltip.Hwnd(), &frame);
            EXPECT_EQ(frame.left, rest.x + 24);
            EXPECT_EQ(frame.top, rest.y + 24);
            EXPECT_EQ(tooltip.ShownAlpha(), 255) << "fade speed 10 shows it at once";
            MouseMove(POINT{rest.x + 2, rest.y});
            EXPECT_TRUE(PumpUntil([&] { return !tooltip.IsVisible(); }, 2000)) << "a move hides it";
        }
        Park();
        EXPECT_TRUE(PumpUntil([&] { return !tooltip.IsVisible(); }, 1000)) << "a pointer off the bar hides it";
    }
}

// What the screen shows of the tooltip is the picture of the name of the row
// under the pointer: its body and its text, pixel for pixel, and not the
// picture of another name. Where the tooltip does not reach the screen at all
// (a layered window under Wine without a compositor) the test is skipped.
TEST_F(BarTooltip, TheScreenShowsTheNameOfTheRowInTheTooltip) {
    SetRows({L"Anna", L"Bruno", L"-", L"Clara"});
    TooltipWindow& tooltip = band_->Tooltip();
    tooltip.FadeSpeed = 10;
    tooltip.Enabled = TRUE;
    tooltip.SetFillColor(RGB(0, 128, 255));
    tooltip.SetTextColor(RGB(1, 2, 3));
    Settings().SetDataDisplay(kDataDisplayImageOnly);
    const POINT rest = AtRow(1);
    MouseMove(POINT{rest.x, rest.y - 4});
    PumpFor(30);
    MouseMove(rest);
    ASSERT_TRUE(PumpUntil([&] { return tooltip.IsVisible(); }, 3000));
    const UINT32* named = nullptr;
    const UINT32* other = nullptr;
    UniqueHBitmap namedPicture(tooltip.DrawPicture(L"Bruno", &named));
    UniqueHBitmap otherPicture(tooltip.DrawPicture(L"Clara", &other));
    ASSERT_TRUE(named && other);
    RECT frame{};
    ::GetWindowRect(tooltip.Hwnd(), &frame);
    // The body's colour on the screen tells whether the tooltip reached it.
    int body = 0;
    PumpUntil(
        [&] {
            host::WindowImage screen;
            body = host::CaptureScreen(frame, screen) ? [&] {
                int n = 0;
                for (int y = 0; y < screen.height; ++y)
                    for (int x = 0; x < screen.width; ++x) n += screen.At(x, y) == RGB(0, 128, 255);
                return n;
            }() : 0;
            return body > 100;
        },
        1500);
    if (body <= 100) GTEST_SKIP() << "the tooltip does not reach this screen (layered window, no compositor)";
    ScreenMatch match;
    PumpUntil([&] { return (match = CompareWithScreen(tooltip.Hwnd(), named)).differing == 0; }, 2000);
    EXPECT_GT(match.covered, 1000) << "the body and the name";
    EXPECT_EQ(match.differing, 0) << "pixels unlike the picture of \"Bruno\"";
    EXPECT_GT(CompareWithScreen(tooltip.Hwnd(), other).differing, 20) << "the name tells the pictures apart";
}

TEST_F(BarTooltip, NoTooltipOverASeparator) {
    SetRows({L"Anna", L"-", L"Bruno"});
    Settings().SetDataDisplay(kDataDisplayImageOnly);
    MouseMove(AtRow(1));
    EXPECT_FALSE(PumpUntil([&] { return band_->Tooltip().IsVisible(); }, 800));
}

// A tooltip window of its own, with GDI+ running.
class Tooltip : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(gdiplus_.Started());
        tooltip_.reset(new TooltipWindow);
        ASSERT_TRUE(::IsWindow(tooltip_->Hwnd()));
    }
    void TearDown() override { tooltip_.reset(); }

    // The constant alphas of one fade, step by step, until it stops.
    std::vector<UINT> Fade() {
        std::vector<UINT> alphas;
        for (int i = 0; i < 100; ++i) {
            tooltip_->FadeStep();
            alphas.push_back(tooltip_->ShownAlpha());
            if (tooltip_->FadeLevel == 0) break;
        }
        return alphas;
    }
    static std::vector<UINT> Steps(UINT from, UINT to, UINT last) {
        std::vector<UINT> steps;
        for (UINT a = from; a < last && a <= to; a += 10) steps.push_back(a);
        steps.push_back(last);
        return steps;
    }

    GdiplusSession gdiplus_;
    std::unique_ptr<TooltipWindow> tooltip_;
};

TEST_F(Tooltip, FadeStepsStopAtTheSetOpacity) {
    EXPECT_EQ(tooltip_->FadeLevel, 10u) << "a new window starts its first fade at 10";
    tooltip_->Opacity = 100;
    const std::vector<UINT> first = Fade();
    EXPECT_EQ(first, Steps(20, 250, 255));
    EXPECT_EQ(first.size(), 25u);
    const std::vector<UINT> second = Fade();
    EXPECT_EQ(second.size(), 26u) << "later fades start from 0";
    EXPECT_EQ(second, Steps(10, 250, 255));

    const struct {
        UINT opacity;
        UINT last;
    } cases[] = {{50, 127}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opacity);
        tooltip_->Opacity = c.opacity;
        const std::vector<UINT> fade = Fade();
        ASSERT_FALSE(fade.empty());
        EXPECT_EQ(fade.back(), c.last);
        EXPECT_EQ(tooltip_->FadeLevel, 0u);
    }
}

TEST_F(Tooltip, ShowRunsTheFadeOnItsTimerOrShowsAtOnce) {
    const struct {
        UINT speed;
        bool fading;
    } cases[] = {{0, true}, {9, true}, {10, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        tooltip_->FadeSpeed = c.speed;
        tooltip_->Opacity = 50;
        tooltip_->Show(L"Bruno", 100, 80);
        EXPECT_TRUE(tooltip_->IsVisible());
        EXPECT_EQ(tooltip_->Fading(), c.fading);
        EXPECT_TRUE(PumpUntil([&] { return !tooltip_->Fading(); }, 3000));
        EXPECT_EQ(tooltip_->ShownAlpha(), 127);
        RECT frame{};
        ::GetWindowRect(tooltip_->Hwnd(), &frame);
        EXPECT_EQ(frame.left, 124);
        EXPECT_EQ(frame.top, 104);
        EXPECT_EQ(frame.right - frame.left, TooltipWindow::kPictureWidth);
        ::ShowWindow(tooltip_->Hwnd(), SW_HIDE);
    }
}

struct PictureCase {
    const char* name;
    BOOL round;
    BOOL framed;
    UINT32 corner;  // pixel (0, 0)
    UINT32 edge;    // pixel (0, 15), on the body's left edge
};

// The picture's pixels: premultiplied, opaque colours given as COLORREF,
// transparent outside the body.
TEST_F(Tooltip, PictureShapesAndColours) {
    tooltip_->SetFillColor(RGB(0, 128, 255));
    tooltip_->SetFrameColor(RGB(200, 10, 20));
    tooltip_->SetTextColor(RGB(1, 2, 3));
    EXPECT_EQ(tooltip_->FillColor, 0xFF0080FFu);
    const UINT32 fill = 0xFF0080FF;
    const UINT32 frame = 0xFFC80A14;
    const PictureCase cases[] = {
        {"plain rectangle", FALSE, FALSE, fill, fill},
        {"framed rectangle", FALSE, TRUE, frame, frame},
        {"round, framed", TRUE, TRUE, 0, frame},
        {"round, not framed", TRUE, FALSE, 0, fill},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        tooltip_->RoundRect = c.round;
        tooltip_->FramedRect = c.framed;
        const UINT32* bits = nullptr;
        UniqueHBitmap picture(tooltip_->DrawPicture(L"Bruno", &bits));
        ASSERT_TRUE(picture && bits);
        const auto at = [&](int x, int y) { return bits[y * TooltipWindow::kPictureWidth + x]; };
        EXPECT_EQ(at(0, 0), c.corner);
        EXPECT_EQ(at(0, 15), c.edge);
        EXPECT_EQ(at(3, 15), fill) << "the body";
        EXPECT_EQ(at(200, 15), 0u) << "right of a short name";
        EXPECT_EQ(at(10, 120), 0u) << "below the body";
        int text = 0;
        for (int y = 5; y < 30; ++y)
            for (int x = 5; x < 70; ++x) text += at(x, y) == 0xFF010203u;
        EXPECT_GT(text, 20) << "the name in the text colour";
    }

    // A name wider than the picture: the body runs to its right edge.
    tooltip_->RoundRect = FALSE;
    tooltip_->FramedRect = FALSE;
    const UINT32* bits = nullptr;
    UniqueHBitmap wide(tooltip_->DrawPicture(std::wstring(80, L'W').c_str(), &bits));
    ASSERT_TRUE(wide && bits);
    EXPECT_EQ(bits[15 * TooltipWindow::kPictureWidth + 499] >> 24, 0xFFu);
}

}  // namespace
}  // namespace bartest

namespace bartest {
namespace {

// The tooltip as it reaches the screen: its body's colour read back from the
// screen (not from the window's own picture), whether it fades in or shows at
// once. Without a compositor only a picture handed over with its alpha shows.
TEST_F(BarTooltip, ItsBodyReachesTheScreen) {
    SetRows({L"Anna", L"Bruno"});
    Settings().SetDataDisplay(kDataDisplayImageOnly);
    TooltipWindow& tooltip = band_->Tooltip();
    const COLORREF fill = RGB(0x12, 0xC4, 0x56);
    tooltip.SetFillColor(fill);
    tooltip.Opacity = 100;
    int offset = 0;
    for (UINT speed : {10u, 0u}) {
        SCOPED_TRACE(speed);
        tooltip.FadeSpeed = speed;
        const POINT rest{AtRow(1).x + (offset += 3), AtRow(1).y};
        MouseMove(POINT{rest.x, rest.y - 4});
        PumpFor(30);
        MouseMove(rest);
        ASSERT_TRUE(PumpUntil([&] { return tooltip.IsVisible() && !tooltip.Fading(); }, 5000));
        PumpFor(100);
        RECT frame{};
        ::GetWindowRect(tooltip.Hwnd(), &frame);
        const int inside = ScaleToDpi(8, tooltip.Dpi());
        HDC screen = ::GetDC(nullptr);
        const COLORREF seen = ::GetPixel(screen, frame.left + inside, frame.top + inside);
        ::ReleaseDC(nullptr, screen);
        EXPECT_EQ(seen, fill) << "the body on screen";
        Park();
        EXPECT_TRUE(PumpUntil([&] { return !tooltip.IsVisible(); }, 1000));
    }
}

// In high contrast the tooltip takes the system's tooltip colours, whatever
// its settings say; the settings stay.
TEST_F(Tooltip, HighContrastDrawsTheSystemsTooltipColours) {
    tooltip_->SetFillColor(RGB(0, 128, 255));
    tooltip_->RoundRect = FALSE;
    tooltip_->FramedRect = FALSE;
    struct Answer {
        Answer() { SetHighContrastAnswer(HighContrastAnswer::On); }
        ~Answer() { SetHighContrastAnswer(HighContrastAnswer::Detected); }
    } answer;
    const UINT32* bits = nullptr;
    UniqueHBitmap picture(tooltip_->DrawPicture(L"Bruno", &bits));
    ASSERT_TRUE(picture && bits);
    EXPECT_EQ(bits[15 * tooltip_->PictureWidth() + 3], ColorrefToArgb(::GetSysColor(COLOR_INFOBK)));
    EXPECT_EQ(tooltip_->FillColor, 0xFF0080FFu) << "the setting stays";
}

}  // namespace
}  // namespace bartest
