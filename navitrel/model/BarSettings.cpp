/*
 * Turns the bar's stored settings into what is drawn. Colours holding CLR_DEFAULT become system
 * colours or dark-mode colours, and high contrast replaces every colour. Sizes kept in 96-DPI
 * units are scaled by the bar's DPI and clamped so that no row exceeds 255 pixels. The item font
 * handle is made again from the stored LOGFONT whenever the font or the DPI changes.
 * RefreshColorModes caches the high contrast and dark mode answers that DrawnColors and
 * DefaultColors read.
 */
#include "model/BarSettings.h"

#include <cwchar>

#include "support/ColorMode.h"
#include "support/DisplayScale.h"

namespace {

// The default colours in the dark app mode, near those of the system's own
// dark folder windows.
constexpr COLORREF kDarkBackground = RGB(0x20, 0x20, 0x20);
constexpr COLORREF kDarkText = RGB(0xF0, 0xF0, 0xF0);
constexpr COLORREF kDarkHotBackground = RGB(0x4D, 0x4D, 0x4D);
constexpr COLORREF kDarkHotText = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kDarkLine = RGB(0x80, 0x80, 0x80);

// A set colour wins in every mode; only CLR_DEFAULT is looked up, as the dark constant or the
// system colour of systemIndex.
COLORREF Resolved(COLORREF colour, int systemIndex, COLORREF dark, bool darkMode) noexcept {
    if (colour != CLR_DEFAULT) return colour;
    return darkMode ? dark : ::GetSysColor(systemIndex);
}

}  // namespace

BarSettings::BarSettings() noexcept {
    // Runs before anything reads ItemFont; if the font cannot be made, the stored font stays all
    // zero and ItemFont stays empty.
    SetItemFont(DefaultItemLogFont());
    RefreshColorModes();
}

BarColors BarSettings::DrawnColors() const noexcept {
    if (highContrast_)
        return BarColors{::GetSysColor(COLOR_WINDOW), ::GetSysColor(COLOR_HIGHLIGHT), ::GetSysColor(COLOR_WINDOWTEXT),
                         ::GetSysColor(COLOR_HIGHLIGHTTEXT), ::GetSysColor(COLOR_WINDOWTEXT)};
    // Outside dark mode the line's default shares COLOR_WINDOWTEXT with the text colour.
    return BarColors{Resolved(BGColor, COLOR_WINDOW, kDarkBackground, darkMode_),
                     Resolved(BGHotColor, COLOR_HIGHLIGHT, kDarkHotBackground, darkMode_),
                     Resolved(ItemFontColor, COLOR_WINDOWTEXT, kDarkText, darkMode_),
                     Resolved(ItemHotColor, COLOR_HIGHLIGHTTEXT, kDarkHotText, darkMode_),
                     Resolved(LineColor, COLOR_WINDOWTEXT, kDarkLine, darkMode_)};
}

BarColors BarSettings::DefaultColors() const noexcept {
    return BarColors{Resolved(CLR_DEFAULT, COLOR_WINDOW, kDarkBackground, darkMode_),
                     Resolved(CLR_DEFAULT, COLOR_HIGHLIGHT, kDarkHotBackground, darkMode_),
                     Resolved(CLR_DEFAULT, COLOR_WINDOWTEXT, kDarkText, darkMode_),
                     Resolved(CLR_DEFAULT, COLOR_HIGHLIGHTTEXT, kDarkHotText, darkMode_),
                     Resolved(CLR_DEFAULT, COLOR_WINDOWTEXT, kDarkLine, darkMode_)};
}

void BarSettings::RefreshColorModes() noexcept {
    highContrast_ = HighContrastOn();
    darkMode_ = DarkAppModeOn();
}

void BarSettings::SetDpi(UINT dpi) noexcept {
    // A zero DPI is ignored. When the font cannot be made at the new DPI, the old handle is kept
    // at the old scale while dpi_ already holds the new value.
    if (dpi == 0 || dpi == dpi_) return;
    dpi_ = dpi;
    const LOGFONTW drawn = DrawnItemLogFont();
    if (HFONT made = ::CreateFontIndirectW(&drawn)) ItemFont.Reset(made);
}

int BarSettings::Scaled(int value) const noexcept { return ScaleToDpi(value, dpi_); }

UINT BarSettings::DrawnItemSize() const noexcept {
    // Example: ItemSize 300 is held to 250 units; at 96 DPI most is 255 - 5 = 250, so 250 is
    // returned.
    const UINT units = ItemSize < kMinDrawnItemSize   ? kMinDrawnItemSize
                       : ItemSize > kMaxDrawnItemSize ? kMaxDrawnItemSize
                                                      : ItemSize;
    const UINT edge = UINT(Scaled(int(units)));
    const UINT most = kMaxRowHeight - UINT(Scaled(kShortcutRowPadding));
    return edge > most ? most : edge;
}

UINT BarSettings::DrawnLineThickness() const noexcept {
    // Example: LineThickness 2 at 96 DPI gives most 255 - 8 = 247 and a thickness of 2.
    const UINT most = kMaxRowHeight - UINT(Scaled(kSeparatorRowPadding));
    if (LineThickness > most) return most;  // also keeps the scaling below from overflowing
    const UINT thickness = UINT(Scaled(int(LineThickness)));
    return thickness > most ? most : thickness;
}

LOGFONTW BarSettings::DrawnItemLogFont() const noexcept {
    LOGFONTW font = itemLogFont_;
    // Only the height and width are scaled; the weight, charset and face are kept as stored.
    font.lfHeight = Scaled(font.lfHeight);
    font.lfWidth = Scaled(font.lfWidth);
    return font;
}

UINT BarSettings::GetDataDisplay() const noexcept {
    // When ShowText is zero the result is image only, even if ShowImage is zero as well.
    if (!ShowText) return kDataDisplayImageOnly;
    return ShowImage ? kDataDisplayBoth : kDataDisplayTextOnly;
}

void BarSettings::SetDataDisplay(UINT value) noexcept {
    switch (value) {
    case kDataDisplayBoth:
        ShowText = 1;
        ShowImage = 1;
        break;
    case kDataDisplayTextOnly:
        ShowText = 1;
        ShowImage = 0;
        break;
    // Any unknown value becomes image only, the same fallback that GetDataDisplay gives when text
    // is off.
    default:
        ShowText = 0;
        ShowImage = 1;
        break;
    }
}

void BarSettings::SetTitleBarCaption(const wchar_t* caption) noexcept {
    size_t length = caption ? std::wcslen(caption) : 0;
    // 259 characters leave room in the MAX_PATH buffer for the terminator; a null caption gives an
    // empty string.
    if (length > MAX_PATH - 1) length = MAX_PATH - 1;
    std::wmemcpy(TitleBarCaption, caption ? caption : L"", length);
    TitleBarCaption[length] = L'\0';
}

bool BarSettings::SetItemFont(const LOGFONTW& font) noexcept {
    // The previous font is kept so that a failed CreateFontIndirectW leaves both the stored font
    // and ItemFont unchanged.
    const LOGFONTW previous = itemLogFont_;
    itemLogFont_ = font;
    const LOGFONTW drawn = DrawnItemLogFont();
    HFONT made = ::CreateFontIndirectW(&drawn);
    if (!made) {
        itemLogFont_ = previous;
        return false;
    }
    ItemFont.Reset(made);
    return true;
}

LOGFONTW DefaultItemLogFont() noexcept {
    LOGFONTW font{};
    font.lfHeight = -13;
    font.lfWeight = FW_BOLD;
    font.lfCharSet = ANSI_CHARSET;
    std::wcscpy(font.lfFaceName, L"Arial");
    return font;
}

COLORREF ArgbToColorref(DWORD argb) noexcept {
    // Example: 0x80112233 gives red 0x11, green 0x22 and blue 0x33, which is COLORREF 0x00332211.
    const DWORD red = (argb >> 16) & 0xFF;
    const DWORD green = (argb >> 8) & 0xFF;
    const DWORD blue = argb & 0xFF;
    return RGB(red, green, blue);
}

DWORD ColorrefToArgb(COLORREF colorref) noexcept {
    // Example: COLORREF 0x00332211 becomes 0xFF112233.
    return 0xFF000000u | (DWORD(GetRValue(colorref)) << 16) | (DWORD(GetGValue(colorref)) << 8) |
           DWORD(GetBValue(colorref));
}
