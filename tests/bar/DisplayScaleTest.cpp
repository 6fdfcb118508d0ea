// The bar at the display's scale: row heights, the item font, the image box,
// the band's width and one row's pixels at the DPI the prefix gives new
// processes (96 here; the same tests run again in a copy of the prefix at
// 144, see tests/CMakeLists.txt), a move to a display of another scale, and
// the settings file, which reads the same at every scale.
#include "BarInputFixture.h"

#include "support/DisplayScale.h"
#include "support/PixelBitmap.h"

using namespace testsupport;

namespace bartest {
namespace {

constexpr COLORREF kPicture = RGB(0x90, 0x10, 0xA0);
constexpr COLORREF kName = RGB(0xF0, 0xF0, 0x10);

// What the bar looks like at one display scale, with ItemSize 48,
// LineThickness 2 and the default font (-13 at 96 DPI).
struct ScaleCase {
    UINT dpi;
    int shortcutRow;
    int separatorRow;
    LONG fontHeight;
    RECT imageBox;  // in the row
    int nameLeft;   // the name's origin beside the box
    LONG bandWidth;
};
const ScaleCase kScales[] = {
    {96, 53, 10, -13, {5, 3, 53, 51}, 57, 200},
    {144, 80, 15, -20, {8, 5, 80, 77}, 86, 300},
    {192, 106, 20, -26, {10, 6, 106, 102}, 114, 400},
};

const ScaleCase* CaseFor(UINT dpi) {
    for (const ScaleCase& c : kScales)
        if (c.dpi == dpi) return &c;
    return nullptr;
}

// The DPI this process was started with, as the system tells it.
UINT SystemDpi() {
    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    return UINT(dpi);
}

// An opaque square picture of one colour, as an item's custom picture.
UniqueHBitmap SolidPicture(int edge, COLORREF colour) {
    void* bits = nullptr;
    UniqueHBitmap picture = NewPixelBitmap(edge, edge, &bits);
    if (!picture || !bits) return picture;
    const UINT32 argb = 0xFF000000u | (UINT32(GetRValue(colour)) << 16) | (UINT32(GetGValue(colour)) << 8) |
                        GetBValue(colour);
    auto* pixels = static_cast<UINT32*>(bits);
    for (int i = 0; i < edge * edge; ++i) pixels[i] = argb;
    return picture;
}

// Answers every DPI question of this process with dpi while it lives.
class DpiAnswerScope {
public:
    explicit DpiAnswerScope(UINT dpi) { SetDpiAnswer(dpi); }
    ~DpiAnswerScope() { SetDpiAnswer(0); }
};

class DisplayScale : public BarInput {
public:
    void SetUp() override {
        BarInput::SetUp();
        if (HasFatalFailure()) return;
        Settings().ItemFontColor = kName;
        SetRows({L"Wide name", L"-", L"Bruno"});
        ItemList(bar_).At(0)->imageBitmap = SolidPicture(16, kPicture);
        ItemList(bar_).At(0)->icon.Reset();
        ItemList(bar_).At(0)->iconPending = false;
        Redraw();
    }
    void Redraw() {
        ::RedrawWindow(bar_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        PumpPending();
    }

    // Everything of the bar that follows the scale, checked against c.
    void ExpectBarAt(const ScaleCase& c) {
        EXPECT_EQ(WindowDpi(bar_), c.dpi);
        const std::vector<bandtest::Row> rows = bandtest::ReadRows(bar_);
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0].height, c.shortcutRow);
        EXPECT_EQ(rows[1].height, c.separatorRow);
        EXPECT_EQ(rows[2].height, c.shortcutRow);

        LOGFONTW font{};
        ASSERT_EQ(::GetObjectW(Settings().ItemFont.Get(), sizeof(font), &font), int(sizeof(font)));
        EXPECT_EQ(font.lfHeight, c.fontHeight);
        EXPECT_EQ(Settings().GetItemLogFont().lfHeight, -13) << "the font is kept in 96-DPI units";

        DESKBANDINFO info{};
        info.dwMask = DBIM_MINSIZE | DBIM_ACTUAL;
        ASSERT_EQ(band_->GetBandInfo(0, DBIF_VIEWMODE_VERTICAL, &info), S_OK);
        EXPECT_EQ(info.ptMinSize.x, c.bandWidth);
        EXPECT_EQ(info.ptActual.x, c.bandWidth);
        RECT window{};
        ::GetWindowRect(bar_, &window);
        EXPECT_EQ(window.right - window.left, c.bandWidth) << "the host lays the band out at its width";

        // One row's pixels: the picture fills the image box exactly, the
        // background is around it and the name starts beside it.
        Redraw();
        const RECT row = RowRect(0);
        WindowPixels pixels(bar_);
        ASSERT_TRUE(pixels.Valid());
        const RECT& box = c.imageBox;
        const struct {
            const char* where;
            LONG x, y;
            COLORREF colour;
        } table[] = {
            {"box, top left", box.left, box.top, kPicture},
            {"box, bottom right", box.right - 1, box.bottom - 1, kPicture},
            {"box, middle", (box.left + box.right) / 2, (box.top + box.bottom) / 2, kPicture},
            {"left of the box", box.left - 1, box.top, kBackground},
            {"above the box", box.left, box.top - 1, kBackground},
            {"right of the box", box.right, box.top, kBackground},
            {"below the box", box.left, box.bottom, kBackground},
            {"row's last line", box.left, c.shortcutRow - 1, kBackground},
        };
        for (const auto& t : table) {
            SCOPED_TRACE(t.where);
            EXPECT_EQ(pixels.At(row.left + t.x, row.top + t.y), t.colour);
        }
        LONG firstInk = -1;
        for (LONG x = box.right; x < row.right && firstInk < 0; ++x)
            for (LONG y = row.top; y < row.bottom && firstInk < 0; ++y)
                if (pixels.At(x, y) != kBackground) firstInk = x;
        EXPECT_GE(firstInk, c.nameLeft) << "the name starts beside the box";
        EXPECT_LE(firstInk, c.nameLeft + c.fontHeight / -4) << "and close to it";
    }
};

TEST_F(DisplayScale, TheBarFollowsTheDisplayScaleOfThePrefix) {
    const ScaleCase* c = CaseFor(SystemDpi());
    ASSERT_NE(c, nullptr) << "no expectations for " << SystemDpi() << " DPI";
    ExpectBarAt(*c);
}

// Per-monitor changes do not happen under Wine: the new DPI is answered by
// the seam and the message the system would send after the host moved.
TEST_F(DisplayScale, AMoveToADisplayOfAnotherScaleLaysTheBarOutAgain) {
    for (UINT dpi : {192u, 144u, 96u}) {
        SCOPED_TRACE(dpi);
        DpiAnswerScope answer(dpi);
        ::SendMessageW(bar_, WM_DPICHANGED_AFTERPARENT, 0, 0);
        ExpectBarAt(*CaseFor(dpi));
    }
    ::SendMessageW(bar_, WM_DPICHANGED_AFTERPARENT, 0, 0);
    ExpectBarAt(*CaseFor(SystemDpi()));
}

// Sizes are written in 96-DPI units: the file is the same whatever the scale.
TEST_F(DisplayScale, TheSettingsFileIsTheSameAtEveryScale) {
    BarSettings& s = Settings();
    s.BGColor = RGB(1, 2, 3);
    s.BGHotColor = RGB(4, 5, 6);
    s.ItemFontColor = RGB(7, 8, 9);
    s.ItemHotColor = RGB(10, 11, 12);
    s.LineColor = CLR_DEFAULT;
    s.ItemSize = 40;
    s.LineThickness = 3;
    // The item font is the default one, made when the band was and drawn
    // at the window's DPI since.
    band_->SaveBarFiles(true);
    const std::string written = ReadFileBytes(appData_.SettingsFile());
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written, ReadFileBytes(TestDataFolder() + L"\\settings-scaled.xml"))
        << "written at " << SystemDpi() << " DPI:\n"
        << written;
}

}  // namespace
}  // namespace bartest
