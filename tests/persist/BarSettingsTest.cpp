// The bar's settings record: defaults, the data-display mapping, the caption
// and font, and the colour conversions.
#include <gtest/gtest.h>

#include <string>

#include "model/BarSettings.h"

TEST(BarSettings, Defaults) {
    const BarSettings settings;
    // 229 is the value that has text and image both on, as the mapping cases below show.
    EXPECT_EQ(settings.GetDataDisplay(), 229u);
    EXPECT_EQ(settings.ShowText, 1);
    EXPECT_EQ(settings.ShowImage, 1);
    EXPECT_EQ(settings.ItemSize, 48u);
    EXPECT_EQ(settings.LineStyle, 0u);
    EXPECT_EQ(settings.LineThickness, 2u);
    EXPECT_EQ(settings.LineWidth, 90u);
    EXPECT_EQ(settings.TitleBarMode, 1);
    EXPECT_EQ(settings.CloseButtonMode, 0);
    EXPECT_EQ(settings.HotTrackMode, 1);
    EXPECT_EQ(settings.ItemLock, 0);
    EXPECT_EQ(settings.InternalLock, 0);
    EXPECT_STREQ(settings.TitleBarCaption, L"");
    // Default colours are kept as the default, and drawn as the system's colours.
    EXPECT_EQ(settings.BGColor, CLR_DEFAULT);
    EXPECT_EQ(settings.ItemFontColor, CLR_DEFAULT);
    EXPECT_EQ(settings.LineColor, CLR_DEFAULT);
    EXPECT_EQ(settings.BGHotColor, CLR_DEFAULT);
    EXPECT_EQ(settings.ItemHotColor, CLR_DEFAULT);
    const BarColors drawn = settings.DrawnColors();
    EXPECT_EQ(drawn.background, ::GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(drawn.text, ::GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(drawn.line, ::GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(drawn.hotBackground, ::GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(drawn.hotText, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
    EXPECT_EQ(settings.ShortcutRowHeight(), 53u);
    EXPECT_EQ(settings.SeparatorRowHeight(), 10u);

    // The handle must name a live GDI font object, not just be non-null.
    ASSERT_TRUE(settings.ItemFont);
    EXPECT_EQ(::GetObjectType(settings.ItemFont.Get()), DWORD(OBJ_FONT));
    const LOGFONTW font = settings.GetItemLogFont();
    LOGFONTW expected{};
    expected.lfHeight = -13;
    expected.lfWeight = 700;
    expected.lfCharSet = 0;
    wcscpy(expected.lfFaceName, L"Arial");
    // memcmp over the whole LOGFONTW means every field not set above (width, escapement, italic
    // and the rest) must be zero, and the face name must be zero-filled past "Arial", since
    // expected starts zeroed.
    EXPECT_EQ(memcmp(&font, &expected, sizeof(font)), 0);
    // The free function must build the same record the settings start with.
    const LOGFONTW made = DefaultItemLogFont();
    EXPECT_EQ(memcmp(&made, &expected, sizeof(made)), 0);
}

TEST(BarSettings, DataDisplayMapping) {
    struct Case { UINT set; BOOL showText, showImage; UINT get; };
    // Only 227 (text only), 228 (image only) and 229 (both) are kept; every other value, including
    // 0, the neighbours 226 and 230, and 0xFFFFFFFF, falls back to image only and reads back as
    // 228.
    const Case cases[] = {
        {229, 1, 1, 229}, {227, 1, 0, 227}, {228, 0, 1, 228},
        {0, 0, 1, 228},   {226, 0, 1, 228}, {230, 0, 1, 228}, {0xFFFFFFFF, 0, 1, 228},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        BarSettings settings;
        settings.SetDataDisplay(c.set);
        EXPECT_EQ(settings.ShowText, c.showText);
        EXPECT_EQ(settings.ShowImage, c.showImage);
        EXPECT_EQ(settings.GetDataDisplay(), c.get);
    }
    // Text off means image only, whatever ShowImage holds.
    BarSettings settings;
    // Both flags off is not a mode of its own: it reads back as 228, the same as image only.
    settings.ShowText = 0;
    settings.ShowImage = 0;
    EXPECT_EQ(settings.GetDataDisplay(), 228u);
}

TEST(BarSettings, ColourConversions) {
    struct Case { DWORD argb; COLORREF colorref; DWORD opaque; };
    // ArgbToColorref drops the alpha and swaps red and blue, so 0x80996633 gives 0x00336699;
    // ColorrefToArgb swaps them back and sets alpha to FF, so a round trip keeps the colour but
    // loses any alpha below FF, as 0x00000000 coming back as 0xFF000000 shows.
    const Case cases[] = {
        {0x80996633, 0x00336699, 0xFF996633},
        {0xFF0080FF, 0x00FF8000, 0xFF0080FF},
        {0x00000000, 0x00000000, 0xFF000000},
        {0x12FFFFFF, 0x00FFFFFF, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argb);
        EXPECT_EQ(ArgbToColorref(c.argb), c.colorref);
        EXPECT_EQ(ColorrefToArgb(c.colorref), c.opaque);
    }
    EXPECT_EQ(ColorrefToArgb(0x00336699), 0xFF996633u);
    EXPECT_EQ(ArgbToColorref(0x80996633), COLORREF(0x00336699));
}

TEST(BarSettings, TitleBarCaptionIsPlainTextCutTo259) {
    struct Case { std::wstring typed, stored; };
    // Up to 259 characters are stored as typed and 300 are cut to the first 259; printf-style
    // specifiers are stored literally.
    const Case cases[] = {
        {std::wstring(259, L'c'), std::wstring(259, L'c')},
        {std::wstring(300, L'd'), std::wstring(259, L'd')},
        {L"%s %d %n", L"%s %d %n"},
        {L"", L""},
    };
    for (const Case& c : cases) {
        BarSettings settings;
        settings.SetTitleBarCaption(c.typed.c_str());
        EXPECT_EQ(std::wstring(settings.TitleBarCaption), c.stored);
    }
    BarSettings settings;
    settings.SetTitleBarCaption(L"before");
    // A null caption clears the stored text rather than keeping the earlier one.
    settings.SetTitleBarCaption(nullptr);
    EXPECT_STREQ(settings.TitleBarCaption, L"");
}

TEST(BarSettings, ItemFontIsReplaced) {
    BarSettings settings;
    // The old handle is kept only to check that SetItemFont deletes it: GetObjectType returns 0
    // once it is no longer a GDI object.
    const HFONT old = settings.ItemFont.Get();
    LOGFONTW chosen = DefaultItemLogFont();
    chosen.lfHeight = -20;
    chosen.lfWeight = FW_NORMAL;
    chosen.lfItalic = TRUE;
    wcscpy(chosen.lfFaceName, L"Courier New");
    ASSERT_TRUE(settings.SetItemFont(chosen));
    EXPECT_NE(settings.ItemFont.Get(), old);
    EXPECT_EQ(::GetObjectType(old), 0u);
    const LOGFONTW read = settings.GetItemLogFont();
    EXPECT_EQ(read.lfHeight, -20);
    EXPECT_EQ(read.lfWeight, FW_NORMAL);
    EXPECT_EQ(read.lfItalic, TRUE);
    EXPECT_STREQ(read.lfFaceName, L"Courier New");
}
