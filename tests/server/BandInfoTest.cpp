// What the band tells the host about itself: GetBandInfo.
#include <windows.h>
#include <shobjidl.h>
#include <string>
#include <gtest/gtest.h>

#include "BandTesting.h"
#include "support/TestSupport.h"

namespace {

// Asks for every DESKBANDINFO member at once; the band answers all of them except the background
// colour (see the mask check below).
constexpr DWORD kAllBits = DBIM_MINSIZE | DBIM_MAXSIZE | DBIM_INTEGRAL | DBIM_ACTUAL | DBIM_TITLE |
                           DBIM_MODEFLAGS | DBIM_BKCOLOR;

// Fills the struct with sentinel values (background colour, mode flags 0x5555, a title of '#'
// characters) so a test can tell which members the band wrote and which it left untouched.
DESKBANDINFO AskAll() {
    DESKBANDINFO info{};
    info.dwMask = kAllBits;
    info.crBkgnd = RGB(1, 2, 3);
    info.dwModeFlags = 0x5555;
    for (auto& c : info.wszTitle) c = L'#';
    return info;
}

}  // namespace

TEST(BandInfo, AllMaskBitsThroughCom) {
    bandtest::RequireRegistration();
    ComPtr<IDeskBand> band;
    ASSERT_EQ(band.CoCreate(testsupport::kBandClsid), S_OK);

    DESKBANDINFO info = AskAll();
    ASSERT_EQ(band->GetBandInfo(7, DBIF_VIEWMODE_VERTICAL, &info), S_OK);
    EXPECT_EQ(info.ptMinSize.x, 200);
    EXPECT_EQ(info.ptMinSize.y, 20);
    // A y of -1 in ptMaxSize is the DESKBANDINFO way of saying the band's height has no upper
    // limit.
    EXPECT_EQ(info.ptMaxSize.x, 0);
    EXPECT_EQ(info.ptMaxSize.y, -1);
    EXPECT_EQ(info.ptIntegral.x, 1);
    EXPECT_EQ(info.ptIntegral.y, 1);
    EXPECT_EQ(info.ptActual.x, 200);
    EXPECT_EQ(info.ptActual.y, 20);
    EXPECT_STREQ(info.wszTitle, L"") << "the caption starts empty";
    EXPECT_EQ(info.dwModeFlags, DWORD(DBIMF_VARIABLEHEIGHT));
    // The band clears DBIM_BKCOLOR from the mask, which tells the host to use its default
    // background, so crBkgnd keeps the sentinel.
    EXPECT_EQ(info.dwMask, kAllBits & ~DWORD(DBIM_BKCOLOR));
    EXPECT_EQ(info.crBkgnd, RGB(1, 2, 3)) << "the background is left alone";

    // A null info pointer is not an error: the band returns S_OK.
    EXPECT_EQ(band->GetBandInfo(0, 0, nullptr), S_OK);
}

TEST(BandInfo, OnlyTheAskedMembersAreSet) {
    bandtest::LocalBand band;
    ASSERT_TRUE(band.Made());
    DESKBANDINFO info = AskAll();
    info.dwMask = DBIM_ACTUAL;
    // Set to -5 so the test can see that a member left out of dwMask survives the call.
    info.ptMinSize = {-5, -5};
    ASSERT_EQ(band->GetBandInfo(0, 0, &info), S_OK);
    EXPECT_EQ(info.ptActual.x, 200);
    EXPECT_EQ(info.ptMinSize.x, -5);
    EXPECT_EQ(info.wszTitle[0], L'#');
    EXPECT_EQ(info.dwModeFlags, 0x5555u);
    EXPECT_EQ(info.dwMask, DWORD(DBIM_ACTUAL));
}

TEST(BandInfo, TitleIsTheCaptionAsPlainTextCutTo255) {
    struct Case {
        std::wstring caption;
        std::wstring title;
    };
    const std::wstring long259(259, L'x');
    std::wstring numbered;
    // Appends one digit per pass, 0 to 9 repeating, until the string reaches exactly 259
    // characters; the expected 255-character prefix shows that the cut keeps the start of the
    // caption.
    for (int i = 0; numbered.size() < 259; ++i) numbered += std::to_wstring(i % 10);
    // Cases cover a plain caption, printf-style specifiers that must be copied literally rather
    // than formatted, 259 characters cut to 255, and exactly 255 characters kept whole (wszTitle
    // holds 255 plus the terminator).
    const Case cases[] = {
        {L"Shortcuts", L"Shortcuts"},
        {L"%s%d%n %x %%", L"%s%d%n %x %%"},
        {long259, std::wstring(255, L'x')},
        {numbered, numbered.substr(0, 255)},
        {std::wstring(255, L'y'), std::wstring(255, L'y')},
    };
    bandtest::LocalBand band;
    ASSERT_TRUE(band.Made());
    for (const Case& c : cases) {
        band->Settings().SetTitleBarCaption(c.caption.c_str());
        DESKBANDINFO info = AskAll();
        info.dwMask = DBIM_TITLE;
        ASSERT_EQ(band->GetBandInfo(0, 0, &info), S_OK);
        EXPECT_EQ(std::wstring(info.wszTitle), c.title);
    }
}
