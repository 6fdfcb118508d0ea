// How the bar draws itself: background, shortcut rows, separators and the
// spacer, read back as real pixels from the bar window of a band hosted in the
// folder window; row heights, the scroll bar and how much is redrawn.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BandTesting.h"
#include "FolderWindow.h"
#include "PictureFile.h"
#include "model/ItemList.h"
#include "bar/RowLayout.h"
#include "model/ShortcutItem.h"
#include "persist/ItemImage.h"
#include "support/GdiplusHandles.h"
#include "support/TestSupport.h"

using testsupport::kBandClsid;
using testsupport::WindowPixels;

namespace {

namespace gdip = Gdiplus::DllExports;

// Colours no system colour and no shell icon is likely to use.
constexpr COLORREF kBackground = RGB(0x30, 0x60, 0x90);
// The checks tell the background, the hot background, name ink, hot name ink and the line apart by
// exact colour, so these five values must all differ.
constexpr COLORREF kHotBackground = RGB(0xC0, 0x40, 0x20);
constexpr COLORREF kNameColour = RGB(0xF0, 0xF0, 0x10);
constexpr COLORREF kHotNameColour = RGB(0x10, 0xF0, 0xF0);
constexpr COLORREF kLineColour = RGB(0x20, 0xD0, 0x40);
// PictureItem paints every pixel outside the hole with this colour at full opacity, so counting it
// measures how much of a picture reached the bar.
constexpr COLORREF kPictureColour = RGB(0x90, 0x10, 0xA0);  // opaque part of the test pictures

// The default image box and the place of a shortcut's name (ItemSize 48).
constexpr RECT kImageBox{5, 3, 53, 51};
// 57 lies four pixels past the image box's right edge at 53; kNameAlone is where the name starts
// when no image box is shown.
constexpr POINT kNameBeside{57, 19};
constexpr POINT kNameAlone{12, 19};

// A COLORREF stores red in its low byte, so the channels are moved into 0xAARRGGBB order with
// alpha 255: RGB(0x90, 0x10, 0xA0) becomes 0xFF9010A0.
UINT32 OpaqueArgb(COLORREF colour) {
    return 0xFF000000u | (UINT32(GetRValue(colour)) << 16) | (UINT32(GetGValue(colour)) << 8) |
           GetBValue(colour);
}

// The item font's ink offset: where the first inked column and row of text
// drawn at (0, 0) lie.
POINT InkOffset(HFONT font, const wchar_t* text) {
    // The text is drawn in black on a white 200 x 60 memory bitmap, so any pixel that is not white
    // is ink.
    WindowDc screen(nullptr);
    UniqueMemoryDc dc(::CreateCompatibleDC(screen.Get()));
    UniqueHBitmap bitmap(::CreateCompatibleBitmap(screen.Get(), 200, 60));
    SelectScope selectedBitmap(dc.Get(), bitmap.Get());
    SelectScope selectedFont(dc.Get(), font);
    // Filling before drawing makes every pixel the text does not touch white, which the scan below
    // relies on.
    const RECT all{0, 0, 200, 60};
    ::FillRect(dc.Get(), &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::SetBkMode(dc.Get(), TRANSPARENT);
    ::SetTextColor(dc.Get(), RGB(0, 0, 0));
    ::TextOutW(dc.Get(), 0, 0, text, int(wcslen(text)));
    // Starting at the bitmap's size lets any inked pixel lower each coordinate; x and y are
    // minimised separately and may come from different pixels, and {200, 60} comes back when
    // nothing is inked.
    POINT first{200, 60};
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            if (::GetPixel(dc.Get(), x, y) != RGB(255, 255, 255)) {
                first.x = std::min<LONG>(first.x, x);
                first.y = std::min<LONG>(first.y, y);
            }
    return first;
}

// Right and bottom are exclusive, as in GDI rectangles, so a 16-pixel-wide RECT{16, 16, 32, 32}
// holds x from 16 to 31.
bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// The first inked column and row (pixels other than background) in area; {-1, -1} when none.
POINT FirstInk(const WindowPixels& pixels, const RECT& area, COLORREF background) {
    // Here area is in window coordinates, unlike CountOther; x and y are minimised independently,
    // and -1 marks that nothing was found yet.
    POINT first{-1, -1};
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (pixels.At(x, y) != background) {
                if (first.x < 0 || x < first.x) first.x = x;
                if (first.y < 0 || y < first.y) first.y = y;
            }
    return first;
}

// Pixels of area (row coordinates, offset by the row's top) other than background,
// leaving out the rectangles of skip.
int CountOther(const WindowPixels& pixels, const RECT& row, const RECT& area, COLORREF background,
               std::initializer_list<RECT> skip = {}) {
    // Both area and skip are in row coordinates; each pixel is read at its window position by
    // adding the row's left and top.
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            // Skipped pixels are left out before the read, so ink allowed inside the image box or
            // the name area is not counted.
            if (std::any_of(skip.begin(), skip.end(), [&](const RECT& r) { return Inside(r, x, y); })) continue;
            if (pixels.At(row.left + x, row.top + y) != background) ++count;
        }
    return count;
}

// A folder window showing a band made in this process; the test arranges the
// bar's rows and settings itself.
class RowRendering : public ::testing::Test {
public:
    // SetUp runs in this order: the app-data folder, the band, the folder window, the host's
    // owner-draw choice, hosting the band, then a wait for the first paint.
    void SetUp() override {
        ASSERT_TRUE(appData_.Ready());
        ASSERT_TRUE(band_.Made());
        host::FolderWindowOptions options;
        options.loadHelperObjects = false;
        ASSERT_TRUE(folder_.Open(options));
        // This virtual call is made in SetUp rather than the constructor, so the override in
        // RowRenderingInEitherHost is the one used; it is set before HostBand so the choice is in
        // place when the band is hosted.
        folder_.NextSiteServices().handOwnerDrawBack = HostHandsOwnerDrawBack();
        ASSERT_EQ(folder_.HostBand(band_.Unknown(), kBandClsid), S_OK);
        bar_ = band_->BarHwnd();
        ASSERT_TRUE(::IsWindow(bar_));
        // Pixel checks need a bar that has really been drawn, so setup fails if the folder window
        // is not painted within the 5000 given.
        ASSERT_TRUE(host::WaitUntilPainted(folder_.Window(), 5000));
        // Picture files are named from this prefix, so tests do not overwrite each other's files.
        picturePrefix_ = testsupport::UniqueTempPath(L"row-rendering");
        ASSERT_FALSE(picturePrefix_.empty());
    }
    // The folder, and with it the band, is closed before the picture files are deleted; every path
    // in pictures_ is tried, even one whose write failed.
    void TearDown() override {
        folder_.Close();
        for (const std::wstring& file : pictures_) ::DeleteFileW(file.c_str());
    }

    // The band's live settings: whatever a test changes here is what the next measure and paint
    // use.
    BarSettings& Settings() { return band_->Settings(); }
    // Whether the host hands the list box's owner-draw requests back to it.
    virtual bool HostHandsOwnerDrawBack() const { return true; }

    // The settings of a fresh band, then the test's own colours.
    void DefaultSettings() {
        // Every field a case may change is reset, so no case inherits a previous case's item size,
        // line width, style or display mode.
        BarSettings& s = Settings();
        s.BGColor = ::GetSysColor(COLOR_WINDOW);
        s.ItemFontColor = ::GetSysColor(COLOR_WINDOWTEXT);
        s.LineColor = ::GetSysColor(COLOR_WINDOWTEXT);
        s.BGHotColor = ::GetSysColor(COLOR_HIGHLIGHT);
        s.ItemHotColor = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
        s.SetDataDisplay(kDataDisplayBoth);
        // An item size of 48 makes shortcut rows 53 pixels high and puts the image box at
        // kImageBox.
        s.ItemSize = 48;
        s.LineStyle = 0;
        // A thickness of 2 makes separator rows 10 pixels high, with the line through y = 5.
        s.LineThickness = 2;
        s.LineWidth = 90;
    }
    // Called after DefaultSettings, so only the five colours change and the other defaults stay.
    void TestColours() {
        BarSettings& s = Settings();
        s.BGColor = kBackground;
        s.BGHotColor = kHotBackground;
        s.ItemFontColor = kNameColour;
        s.ItemHotColor = kHotNameColour;
        s.LineColor = kLineColour;
    }

    // A shortcut to the computer folder with its shell icon, named name.
    std::unique_ptr<BarItem> ShellItem(const wchar_t* name) {
        // CSIDL_DRIVES yields the computer folder's item list; owner frees it when the function
        // returns, and the item is built from it before then.
        LPITEMIDLIST list = nullptr;
        EXPECT_EQ(::SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &list), S_OK);
        UniqueCoTaskMem owner(list);
        std::unique_ptr<BarItem> item = NewShortcutItem(list);
        // The image cases rely on this icon to put ink inside the image box.
        EXPECT_TRUE(item && item->icon) << "the computer folder has a shell icon";
        if (item) item->name = name;
        return item;
    }
    // The same without its icon.
    std::unique_ptr<BarItem> PlainItem(const wchar_t* name) {
        std::unique_ptr<BarItem> item = ShellItem(name);
        // With no icon and no picture, a row draws nothing in its image box.
        if (item) item->icon.Reset();
        return item;
    }
    // A picture file of edge x edge: the picture colour, transparent where hole says.
    std::unique_ptr<BarItem> PictureItem(const wchar_t* name, int edge, const RECT& hole, bool keepIcon) {
        // keepIcon keeps the shell icon next to the picture, so a case can check which of the two
        // is drawn.
        std::unique_ptr<BarItem> item = keepIcon ? ShellItem(name) : PlainItem(name);
        // The index is the number of pictures made so far, so the second picture of a test is
        // written to prefix-1.png.
        const std::wstring path = picturePrefix_ + L"-" + std::to_wstring(pictures_.size()) + L".png";
        pictures_.push_back(path);
        // The callback gives each pixel's ARGB value: 0, fully transparent, inside hole, and the
        // opaque picture colour elsewhere.
        EXPECT_TRUE(host::WritePictureFile(path, L"image/png", edge, edge, [&](int x, int y) {
            return Inside(hole, x, y) ? 0u : OpaqueArgb(kPictureColour);
        }));
        if (item) {
            item->imageBitmap = LoadItemImage(path.c_str());
            item->imagePath = path;
            EXPECT_TRUE(item->imageBitmap) << "the picture loads";
        }
        return item;
    }

    void ClearRows() { ItemList(bar_).FreeAll(); }
    // An ASSERT inside a helper only returns from the helper, which is why the case loop checks
    // HasFatalFailure after arranging.
    void Append(std::unique_ptr<BarItem> item) { ASSERT_GE(ItemList(bar_, Settings()).Append(std::move(item)), 0); }
    void AppendSeparator() { ASSERT_GE(ItemList(bar_, Settings()).InsertSeparator(-1), 0); }
    // The selected row is the one drawn hot in the cases below.
    void Select(int row) { ::SendMessageW(bar_, LB_SETCURSEL, WPARAM(row), 0); }

    // The row's rectangle in the bar's client coordinates, which are also the coordinates of
    // WindowPixels.
    RECT RowRect(int row) const {
        RECT r{};
        ::SendMessageW(bar_, LB_GETITEMRECT, WPARAM(row), LPARAM(&r));
        return r;
    }
    // Each row can have its own height, so the height is asked for per row.
    int RowHeight(int row) const { return int(::SendMessageW(bar_, LB_GETITEMHEIGHT, WPARAM(row), 0)); }

    // Paints the whole bar now and reads it back.
    WindowPixels Repaint() {
        ::RedrawWindow(bar_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        testsupport::PumpPending();
        return WindowPixels(bar_);
    }

    testsupport::ScopedAppDataFolder appData_;
    bandtest::LocalBand band_;
    host::FolderWindow folder_;
    HWND bar_ = nullptr;
    std::wstring picturePrefix_;
    std::vector<std::wstring> pictures_;
};

// What one case of the table sees: the bar after it was arranged and painted.
struct Painted {
    // The references point at the loop's locals, so a Painted is only valid during its check call.
    HWND bar;
    const BarSettings& settings;
    const WindowPixels& pixels;
    RECT Row(int row) const {
        RECT r{};
        ::SendMessageW(bar, LB_GETITEMRECT, WPARAM(row), LPARAM(&r));
        return r;
    }
    // x and y are relative to the row's top-left corner.
    COLORREF At(int row, int x, int y) const {
        const RECT r = Row(row);
        return pixels.At(r.left + x, r.top + y);
    }
};

// The separator line along the row's middle: which columns carry the line colour.
std::vector<bool> LineColumns(const Painted& p, int row) {
    // The row's vertical middle: y = 5 for a 10-pixel separator row, which is where a 2-pixel line
    // is expected.
    const RECT r = p.Row(row);
    const int y = (r.bottom - r.top) / 2;
    std::vector<bool> columns;
    // One entry per column across the row's full width, true where that column's middle pixel has
    // the line colour.
    for (int x = 0; x < r.right - r.left; ++x) columns.push_back(p.At(row, x, y) == kLineColour);
    return columns;
}

// The same in a host that hands the owner-draw requests back to the bar and
// in one that keeps them for the rebar's parent (as a real rebar does): the
// bar answers them at its site's window itself.
class RowRenderingInEitherHost : public RowRendering, public ::testing::WithParamInterface<bool> {
public:
    // ::testing::Bool() runs every test twice, with false and with true.
    bool HostHandsOwnerDrawBack() const override { return GetParam(); }
};

// The generator turns the bool into a readable suffix for each test's name.
INSTANTIATE_TEST_SUITE_P(Hosts, RowRenderingInEitherHost, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "HandingOwnerDrawBack" : "KeepingOwnerDraw");
                         });

}  // namespace

TEST_P(RowRenderingInEitherHost, DisplayModesAndStates) {
    const HFONT font = Settings().ItemFont.Get();
    // The name is expected to start inking at its origin plus this offset, so the checks do not
    // depend on the font's metrics.
    const POINT ink = InkOffset(font, L"Hamlet");
    ASSERT_LT(ink.x, 10);
    // 16 x 16 = 256 transparent pixels in the middle of a 48 x 48 picture.
    const RECT hole{16, 16, 32, 32};  // in a 48 x 48 picture: the middle third
    const RECT noHole{0, 0, 0, 0};

    struct Case {
        std::string title;
        std::function<void(RowRendering&)> arrange;
        std::function<void(const Painted&)> check;
        bool testColours = true;  // else the colours of a fresh band
    };
    std::vector<Case> cases = {
        {"an empty bar with the default settings shows only its background",
         [](RowRendering& t) { t.ClearRows(); },
         [](const Painted& p) {
             // Every pixel of the bar must be the window colour a fresh band uses.
             EXPECT_EQ(p.pixels.Count(::GetSysColor(COLOR_WINDOW)), p.pixels.Width() * p.pixels.Height());
         },
         false},
        {"a shortcut with a shell icon: the icon inside the image box, the name beside it",
         [](RowRendering& t) { t.Append(t.ShellItem(L"Hamlet")); },
         [&](const Painted& p) {
             const RECT row = p.Row(0);
             EXPECT_EQ(row.bottom - row.top, 53);
             // More than a quarter of the 48 x 48 box, that is more than 576 pixels, must differ
             // from the background.
             EXPECT_GT(CountOther(p.pixels, row, kImageBox, kBackground), 48 * 48 / 4) << "the icon";
             const RECT name{kNameBeside.x, kNameBeside.y, row.right - row.left, 53};
             // The whole 53-pixel row except the image box and the name area must be background.
             EXPECT_EQ(CountOther(p.pixels, row, RECT{0, 0, row.right - row.left, 53}, kBackground,
                                  {kImageBox, name}),
                       0)
                 << "nothing outside the image box but the name";
             // The search starts at x = 53, the image box's right edge, so icon pixels cannot be
             // mistaken for the name's first ink.
             const POINT first = FirstInk(p.pixels, RECT{row.left + 53, row.top, row.right, row.bottom},
                                          kBackground);
             EXPECT_EQ(first.x - row.left, kNameBeside.x + ink.x);
             EXPECT_EQ(first.y - row.top, kNameBeside.y + ink.y);
             EXPECT_GT(p.pixels.Count(kNameColour, row), 0) << "the name in the item colour";
         }},
        {"text only: no image even with an icon, the name at x = 12",
         [](RowRendering& t) {
             t.Settings().SetDataDisplay(kDataDisplayTextOnly);
             // Both a picture and the shell icon are given, so the check shows that text-only mode
             // draws neither.
             t.Append(t.PictureItem(L"Hamlet", 48, RECT{}, true));
         },
         [&](const Painted& p) {
             const RECT row = p.Row(0);
             const POINT first = FirstInk(p.pixels, row, kBackground);
             EXPECT_EQ(first.x - row.left, kNameAlone.x + ink.x);
             EXPECT_EQ(first.y - row.top, kNameAlone.y + ink.y);
             EXPECT_EQ(p.pixels.Count(kPictureColour, row), 0);
         }},
        {"image only: no name",
         [](RowRendering& t) {
             t.Settings().SetDataDisplay(kDataDisplayImageOnly);
             t.Append(t.ShellItem(L"Hamlet"));
         },
         [](const Painted& p) {
             const RECT row = p.Row(0);
             EXPECT_GT(CountOther(p.pixels, row, kImageBox, kBackground), 0);
             // Image-only mode must leave everything outside the image box as background, so no
             // name ink appears.
             EXPECT_EQ(CountOther(p.pixels, row, RECT{0, 0, row.right - row.left, 53}, kBackground, {kImageBox}),
                       0);
         }},
        {"both shown, a row without any image keeps its image box empty",
         [](RowRendering& t) { t.Append(t.PlainItem(L"Hamlet")); },
         [&](const Painted& p) {
             const RECT row = p.Row(0);
             // An item with neither icon nor picture leaves its box as background, and its name
             // still starts beside the box, not at x = 12.
             EXPECT_EQ(CountOther(p.pixels, row, kImageBox, kBackground), 0);
             EXPECT_EQ(FirstInk(p.pixels, row, kBackground).x - row.left, kNameBeside.x + ink.x);
         }},
        {"the hot row: hot background, name in the hot colour; the next row stays normal",
         [](RowRendering& t) {
             t.Append(t.PlainItem(L"Hamlet"));
             t.Append(t.PlainItem(L"Hamlet"));
             t.Select(0);
         },
         [](const Painted& p) {
             const RECT hot = p.Row(0);
             const RECT name{kNameBeside.x, kNameBeside.y, hot.right - hot.left, 53};
             // Everything in the hot row outside the name area must be the hot background, the
             // image box included.
             EXPECT_EQ(CountOther(p.pixels, hot, RECT{0, 0, hot.right - hot.left, 53}, kHotBackground, {name}), 0);
             EXPECT_GT(p.pixels.Count(kHotNameColour, hot), 0);
             EXPECT_EQ(p.pixels.Count(kNameColour, hot), 0);
             const RECT normal = p.Row(1);
             EXPECT_EQ(p.pixels.Count(kHotBackground, normal), 0);
             EXPECT_GT(p.pixels.Count(kNameColour, normal), 0);
         }},
        {"a picture's transparent hole shows the hot background on the hot row and the bar's on the others",
         [&](RowRendering& t) {
             // Empty names keep name ink out of the row, so only the picture and the background
             // show.
             t.Append(t.PictureItem(L"", 48, hole, false));
             t.Append(t.PictureItem(L"", 48, hole, false));
             t.Select(1);
         },
         [&](const Painted& p) {
             for (int row = 0; row < 2; ++row) {
                 SCOPED_TRACE(row);
                 const COLORREF background = row == 1 ? kHotBackground : kBackground;
                 const RECT r = p.Row(row);
                 // The hole moved by the image box's origin (5, 3): for a row at the top of the
                 // bar it covers x 21 to 36 and y 19 to 34.
                 const RECT holeOnBar{r.left + 5 + hole.left, r.top + 3 + hole.top, r.left + 5 + hole.right,
                                      r.top + 3 + hole.bottom};
                 // All 256 hole pixels show the row's own background through the transparency.
                 EXPECT_EQ(p.pixels.Count(background, holeOnBar), 16 * 16);
                 const RECT box{r.left + 5, r.top + 3, r.left + 53, r.top + 51};
                 // The opaque part is the rest of the box: 2304 - 256 = 2048 pixels.
                 EXPECT_EQ(p.pixels.Count(kPictureColour, box), 48 * 48 - 16 * 16);
             }
         }},
        {"a custom picture wins over the shell icon",
         [&](RowRendering& t) { t.Append(t.PictureItem(L"", 48, noHole, true)); },
         [](const Painted& p) {
             const RECT r = p.Row(0);
             // All 2304 box pixels have the picture colour, although the item still has its shell
             // icon.
             EXPECT_EQ(p.pixels.Count(kPictureColour, RECT{r.left + 5, r.top + 3, r.left + 53, r.top + 51}),
                       48 * 48);
         }},
        {"a larger picture is scaled into the image box",
         [&](RowRendering& t) { t.Append(t.PictureItem(L"", 96, RECT{32, 32, 64, 64}, false)); },
         [](const Painted& p) {
             const RECT r = p.Row(0);
             // Scaling may blend the hole's edges: look at the middle of each part.
             EXPECT_EQ(p.At(0, 5 + 4, 3 + 4), kPictureColour);
             EXPECT_EQ(p.At(0, 5 + 24, 3 + 24), kBackground);
             EXPECT_EQ(CountOther(p.pixels, r, RECT{0, 0, r.right - r.left, 53}, kBackground, {kImageBox}), 0);
         }},
        {"a separator at width 90 %: a line at y = 5 from x = 10 to 190 of a 200-pixel row",
         [](RowRendering& t) { t.AppendSeparator(); },
         [](const Painted& p) {
             const RECT r = p.Row(0);
             // The expected positions assume a 200-pixel row: 90 % is 180 pixels, centred from x =
             // 10 to 190, and a 2-pixel line gives a 10-pixel row.
             ASSERT_EQ(r.right - r.left, 200);
             ASSERT_EQ(r.bottom - r.top, 10);
             for (int x = 10; x < 190; ++x) ASSERT_EQ(p.At(0, x, 5), kLineColour) << "x " << x;
             // The square end caps reach half the thickness beyond each end.
             EXPECT_EQ(CountOther(p.pixels, r, RECT{0, 0, 200, 10}, kBackground, {RECT{9, 4, 192, 7}}), 0);
             EXPECT_EQ(p.pixels.Count(kLineColour, r), p.pixels.Count(kLineColour, RECT{r.left + 9, r.top + 4,
                                                                                       r.left + 192, r.top + 7}));
             // Line-coloured pixels in rows 4 to 6 count 2 x 182: columns 9 to 190, the line and
             // one cap pixel at each end.
             EXPECT_EQ(p.pixels.Count(kLineColour, RECT{r.left, r.top + 4, r.right, r.top + 7}), 2 * 182)
                 << "two pixels thick, 180 long with a one-pixel cap at each end";
         }},
        {"a separator at width 100 % spans the row",
         [](RowRendering& t) {
             t.Settings().LineWidth = 100;
             t.AppendSeparator();
         },
         [](const Painted& p) {
             const std::vector<bool> line = LineColumns(p, 0);
             // Every column of the row's middle must carry the line colour.
             EXPECT_EQ(std::count(line.begin(), line.end(), true), long(line.size()));
         }},
        {"a hand-edited width over 100 % is drawn as 100 % and stays stored",
         [](RowRendering& t) {
             t.Settings().LineWidth = 250;
             t.AppendSeparator();
         },
         [](const Painted& p) {
             // The stored 250 is left alone; only the drawing limits it to 100 %.
             EXPECT_EQ(p.settings.LineWidth, 250u);
             const std::vector<bool> line = LineColumns(p, 0);
             EXPECT_EQ(std::count(line.begin(), line.end(), true), long(line.size()));
         }},
        {"the spacer for a shortcut is an empty 53-pixel hot strip",
         [](RowRendering& t) {
             t.Append(t.PlainItem(L"Hamlet"));
             // The spacer goes in at row 0, before the shortcut, and is the row selected.
             ItemList(t.bar_, t.Settings()).InsertSpacer(0, FALSE);
             t.Select(0);
         },
         [](const Painted& p) {
             const RECT r = p.Row(0);
             EXPECT_EQ(r.bottom - r.top, 53);
             // All 53 rows of pixels across the spacer's width are hot background: a spacer draws
             // no name, image or line.
             EXPECT_EQ(p.pixels.Count(kHotBackground, r), (r.right - r.left) * 53);
         }},
        {"the spacer for a separator is an empty 10-pixel hot strip",
         [](RowRendering& t) {
             t.AppendSeparator();
             // The spacer goes in at row 1, after the separator, and is the row selected.
             ItemList(t.bar_, t.Settings()).InsertSpacer(1, TRUE);
             t.Select(1);
         },
         [](const Painted& p) {
             const RECT r = p.Row(1);
             EXPECT_EQ(r.bottom - r.top, 10);
             EXPECT_EQ(p.pixels.Count(kHotBackground, r), (r.right - r.left) * 10);
         }},
        {"an item size below 10 is drawn as 10 and stays stored",
         [&](RowRendering& t) {
             // A size of 3 is drawn as 10: a 15-pixel row whose 10 x 10 picture fills the box from
             // (5, 3) to (15, 13) and appears nowhere else.
             t.Settings().ItemSize = 3;
             t.Append(t.PictureItem(L"", 10, noHole, false));
         },
         [](const Painted& p) {
             EXPECT_EQ(p.settings.ItemSize, 3u);
             const RECT r = p.Row(0);
             EXPECT_EQ(r.bottom - r.top, 15);
             EXPECT_EQ(p.pixels.Count(kPictureColour, r), 10 * 10);
             EXPECT_EQ(p.pixels.Count(kPictureColour, RECT{r.left + 5, r.top + 3, r.left + 15, r.top + 13}), 100);
         }},
        {"an item size over 250 is drawn as 250 in a 255-pixel row and stays stored",
         [&](RowRendering& t) {
             // A size of 400 is drawn as 250: the row is 250 + 5 = 255 pixels high, taller than
             // the bar may be.
             t.Settings().ItemSize = 400;
             t.Append(t.PictureItem(L"", 250, noHole, false));
         },
         [](const Painted& p) {
             EXPECT_EQ(p.settings.ItemSize, 400u);
             const RECT r = p.Row(0);
             EXPECT_EQ(r.bottom - r.top, 255);
             // Only what fits on screen can be counted: in a 200-pixel-high bar, 197 rows of the
             // picture show below the image box's top at y = 3.
             const int visible = std::min<int>(250, p.pixels.Height() - 3);
             const RECT box{r.left + 5, r.top + 3, r.left + 5 + std::min<int>(250, r.right - r.left - 5),
                            r.top + 3 + visible};
             EXPECT_EQ(p.pixels.Count(kPictureColour, r), (box.right - box.left) * (box.bottom - box.top));
             EXPECT_EQ(p.pixels.Count(kPictureColour, box), (box.right - box.left) * (box.bottom - box.top));
         }},
        {"a line thickness over 247 is drawn as 247 in a 255-pixel row and stays stored",
         [](RowRendering& t) {
             // A thickness of 1000 is drawn as 247: a separator row is the thickness plus 8, so
             // 255 pixels high.
             t.Settings().LineThickness = 1000;
             t.AppendSeparator();
             RelayoutRows(t.bar_, t.Settings());
         },
         [](const Painted& p) {
             EXPECT_EQ(p.settings.LineThickness, 1000u);
             const RECT r = p.Row(0);
             EXPECT_EQ(r.bottom - r.top, 255);
             const std::vector<bool> line = LineColumns(p, 0);
             EXPECT_GT(std::count(line.begin(), line.end(), true), 0);
         }},
    };

    // Every line style, the separator's length at 90 %: only the solid line has no gap.
    for (UINT style = 0; style < 5; ++style) {
        cases.push_back({"line style " + std::to_string(style),
                         [style](RowRendering& t) {
                             t.Settings().LineStyle = style;
                             t.AppendSeparator();
                         },
                         [style](const Painted& p) {
                             const std::vector<bool> line = LineColumns(p, 0);
                             const long inked = long(std::count(line.begin() + 10, line.begin() + 190, true));
                             EXPECT_GT(inked, 0);
                             if (style == 0)
                                 EXPECT_EQ(inked, 180);
                             else
                                 EXPECT_LT(inked, 180) << "gaps";
                         }});
    }

    // For each case: rows and settings are reset, the case arranges the bar, the whole bar is
    // painted and read back, and then the case checks the pixels.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ClearRows();
        DefaultSettings();
        if (c.testColours) TestColours();
        c.arrange(*this);
        // A fatal failure while arranging, from an ASSERT in a helper, ends the test before a
        // half-arranged bar is checked.
        if (HasFatalFailure()) return;
        const WindowPixels pixels = Repaint();
        ASSERT_TRUE(pixels.Valid());
        c.check(Painted{bar_, Settings(), pixels});
        // A failed case saves the bar's picture next to the test's picture files to help find the
        // failure.
        if (HasFailure()) pixels.SavePng(picturePrefix_ + L"-failed.png");
    }
}

namespace {

// Records the messages of one kind that reach a window (comctl32 subclass);
// for WM_DRAWITEM the row of each request.
class MessageLog {
public:
    // Subclass id 2 is passed with this as its data, so the log must stay where it is until its
    // destructor removes the subclass.
    MessageLog(HWND hwnd, UINT msg) : hwnd_(hwnd), msg_(msg) { ::SetWindowSubclass(hwnd_, Proc, 2, DWORD_PTR(this)); }
    ~MessageLog() { ::RemoveWindowSubclass(hwnd_, Proc, 2); }
    size_t Count() const { return rows_.size(); }
    const std::vector<UINT>& Rows() const { return rows_; }

private:
    // Matching messages are recorded, then passed on through DefSubclassProc so the bar still
    // handles them as usual.
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
        auto* self = reinterpret_cast<MessageLog*>(data);
        if (msg == self->msg_)
            self->rows_.push_back(msg == WM_DRAWITEM ? reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->itemID : 0);
        return ::DefSubclassProc(hwnd, msg, wParam, lParam);
    }
    HWND hwnd_;
    UINT msg_;
    std::vector<UINT> rows_;
};

}  // namespace

// The full repaint first clears anything pending, so the log below sees only the draws caused by
// moving the selection.
TEST_P(RowRenderingInEitherHost, MovingTheSelectionToTheNextRowRedrawsExactlyTwoRows) {
    TestColours();
    ClearRows();
    for (int i = 0; i < 4; ++i) Append(PlainItem(L"Hamlet"));
    Select(1);
    Repaint();

    MessageLog draws(bar_, WM_DRAWITEM);
    Select(2);
    testsupport::PumpPending();
    RECT update{};
    // GetUpdateRect returns FALSE when the window has no update region, so nothing was left
    // invalid for a later paint.
    EXPECT_FALSE(::GetUpdateRect(bar_, &update, FALSE)) << "nothing else waits to be painted";
    std::vector<UINT> rows = draws.Rows();
    // The order of the two draws is not checked, only which rows were drawn.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<UINT>{1, 2}));

    // Read after the move, with no full repaint, so the colours are the ones the row draws left
    // behind.
    const WindowPixels pixels(bar_);
    EXPECT_EQ(pixels.Count(kHotBackground, RowRect(1)), 0) << "the old hot row is drawn normal";
    EXPECT_GT(pixels.Count(kHotBackground, RowRect(2)), 0);
}

TEST_F(RowRendering, EraseFillsAroundTheRowsOnly) {
    TestColours();
    ClearRows();
    Append(PlainItem(L"Hamlet"));
    AppendSeparator();
    Append(PlainItem(L"Ophelia"));
    Repaint();

    RECT client{};
    ::GetClientRect(bar_, &client);
    WindowDc screen(bar_);
    UniqueMemoryDc dc(::CreateCompatibleDC(screen.Get()));
    UniqueHBitmap bitmap(::CreateCompatibleBitmap(screen.Get(), client.right, client.bottom));
    SelectScope selected(dc.Get(), bitmap.Get());
    // The marker shows which pixels the erase left alone; the rows must keep it and everything
    // else must become the bar's background.
    constexpr COLORREF kUntouched = RGB(1, 2, 3);
    UniqueHBrush marker(::CreateSolidBrush(kUntouched));
    ::FillRect(dc.Get(), &client, marker.Get());

    // Returning 1 tells the caller the background was erased.
    EXPECT_EQ(::SendMessageW(bar_, WM_ERASEBKGND, WPARAM(dc.Get()), 0), 1);
    RECT clip{};
    // The erase may clip its fill, but it must give back the DC's full clipping: a simple region
    // the size of the client area, the same as the bitmap.
    EXPECT_EQ(::GetClipBox(dc.Get(), &clip), SIMPLEREGION) << "the DC's clipping is given back";
    EXPECT_TRUE(::EqualRect(&clip, &client));

    const RECT rows[] = {RowRect(0), RowRect(1), RowRect(2)};
    int wrong = 0;
    for (int y = 0; y < client.bottom; y += 1)
        for (int x = 0; x < client.right; x += 3) {
            const bool inRow = std::any_of(std::begin(rows), std::end(rows), [&](const RECT& r) { return Inside(r, x, y); });
            if (::GetPixel(dc.Get(), x, y) != (inRow ? kUntouched : kBackground)) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}

// A separator, a shortcut and a spacer are added; the cases then change sizes without adding rows,
// and each WM_MEASUREITEM sent asks for one row's height.
TEST_F(RowRendering, MeasureAnswersTheHeightOfTheRowsKind) {
    ClearRows();
    Append(PlainItem(L"Hamlet"));
    AppendSeparator();
    ItemList(bar_, Settings()).InsertSpacer(-1, TRUE);
    struct Case {
        UINT itemSize;
        UINT lineThickness;
        UINT row;
        UINT height;
    };
    // Shortcut rows are the item size plus 5 and separator rows the thickness plus 8: 16 gives 21
    // and 7 gives 15; 5 is drawn as 10, giving 15, and 300 as 250, giving 255; row -1 keeps the 77
    // filled in beforehand.
    const Case cases[] = {
        {48, 2, 0, 53}, {48, 2, 1, 10}, {48, 2, 2, 53}, {16, 7, 0, 21}, {16, 7, 1, 15},
        {5, 2, 0, 15},  {300, 2, 0, 255}, {48, 2, UINT(-1), 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.itemSize << " row " << int(c.row));
        Settings().ItemSize = c.itemSize;
        Settings().LineThickness = c.lineThickness;
        // Fields in order: CtlType, CtlID, itemID, itemWidth, itemHeight and itemData; itemHeight
        // starts at 77, so an answer that leaves it alone shows.
        MEASUREITEMSTRUCT measure{ODT_LISTBOX, 0, c.row, 0, 77, 0};
        EXPECT_EQ(::SendMessageW(bar_, WM_MEASUREITEM, 0, LPARAM(&measure)), TRUE);
        EXPECT_EQ(measure.itemHeight, c.height);
    }
}

// The empty bar is painted first, so a relayout of it has no reason to erase anything.
TEST_F(RowRendering, RelayoutShowsTheScrollBarOnlyWhenTheRowsDoNotFit) {
    auto scrollBarShown = [&] { return (::GetWindowLongW(bar_, GWL_STYLE) & WS_VSCROLL) != 0; };
    ClearRows();
    Repaint();
    {
        MessageLog erases(bar_, WM_ERASEBKGND);
        RelayoutRows(bar_, Settings());
        testsupport::PumpPending();
        EXPECT_EQ(erases.Count(), 0u) << "an empty list is not repainted";
    }

    for (int i = 0; i < 3; ++i) Append(PlainItem(L"Hamlet"));
    AppendSeparator();
    // The new size only reaches the rows through RelayoutRows, which each case below calls.
    Settings().ItemSize = 40;  // rows of 45, 45, 45 and 10 pixels once laid out again
    constexpr int kTotal = 3 * 45 + 10;
    RECT window{};
    ::GetWindowRect(bar_, &window);
    struct Case {
        int clientHeight;
        bool shown;
    };
    // 185 and exactly 145 fit without a scroll bar, 144 does not, and going back to 145 checks the
    // scroll bar is hidden again.
    const Case cases[] = {{kTotal + 40, false}, {kTotal, false}, {kTotal - 1, true}, {kTotal, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clientHeight);
        ::SetWindowPos(bar_, nullptr, 0, 0, window.right - window.left, c.clientHeight,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT client{};
        ::GetClientRect(bar_, &client);
        ASSERT_EQ(client.bottom, c.clientHeight);
        MessageLog erases(bar_, WM_ERASEBKGND);
        RelayoutRows(bar_, Settings());
        // The erase has to happen within RelayoutRows itself, before any pending messages are
        // pumped.
        EXPECT_GE(erases.Count(), 1u) << "the whole bar is repainted at once";
        EXPECT_EQ(RowHeight(0), 45);
        EXPECT_EQ(RowHeight(3), 10);
        EXPECT_EQ(scrollBarShown(), c.shown);
        testsupport::PumpPending();
        // Pumping pending messages, and any resizing they bring, must not change whether the
        // scroll bar shows.
        EXPECT_EQ(scrollBarShown(), c.shown) << "and it stays so";
    }
}

TEST_F(RowRendering, ASeparatorRowWithAnItemIsReportedAndNotDrawn) {
    TestColours();
    ClearRows();
    AppendSeparator();
    // The separator row is given an item of its own, which the bar reports when it paints.
    std::unique_ptr<BarItem> stray(new BarItem);
    ::SendMessageW(bar_, LB_SETITEMDATA, 0, LPARAM(stray.get()));
    {
        HWND owner = nullptr;  // of the first box; written on the watcher's thread until Stop
        testsupport::ModalBoxWatcher boxes([&](const testsupport::ModalBox& box) {
            // Only the first box's owner is kept; every box is closed by clicking OK, so the
            // repaint can finish.
            if (!owner) owner = ::GetWindow(box.hwnd, GW_OWNER);
            return testsupport::ModalBoxWatcher::ClickButton(box.hwnd, IDOK);
        });
        // The box comes up while painting, and the watcher's click lets Repaint return.
        const WindowPixels pixels = Repaint();
        boxes.Stop();
        ASSERT_GE(boxes.Count(), 1u);
        // The first box is the one the bar raised while painting the separator row.
        const testsupport::ModalBox box = boxes.Boxes().front();
        EXPECT_EQ(box.text, L"separator should be null");
        EXPECT_EQ(box.caption, L"");
        EXPECT_EQ(box.buttons, std::vector<std::wstring>{L"OK"});
        EXPECT_EQ(owner, ::GetAncestor(bar_, GA_ROOT)) << "owned by the bar window's top-level window";
        // The report is made instead of drawing: the separator row carries no line at all.
        EXPECT_EQ(pixels.Count(kLineColour, RowRect(0)), 0) << "no line";
    }
    ::SendMessageW(bar_, LB_SETITEMDATA, 0, 0);
}
