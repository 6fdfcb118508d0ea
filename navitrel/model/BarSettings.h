// Every user setting of one bar but the tooltip group (TooltipSettings, held by the tooltip window)
// and WindowFrame (held in the bar window's extended style).
#pragma once

#include <windows.h>

#include "support/Handles.h"

// DataDisplay values: the Items page's radio button IDs.
constexpr UINT kDataDisplayTextOnly = 227;
constexpr UINT kDataDisplayImageOnly = 228;
constexpr UINT kDataDisplayBoth = 229;

// The bar's five colours as drawn (BarSettings::DrawnColors).
struct BarColors {
    COLORREF background;
    COLORREF hotBackground;
    COLORREF text;
    COLORREF hotText;
    COLORREF line;
};

class BarSettings {
public:
    // Defaults: every colour the default colour (CLR_DEFAULT) and the item
    // font bold Arial of height -13.
    BarSettings() noexcept;
    BarSettings(const BarSettings&) = delete;
    BarSettings& operator=(const BarSettings&) = delete;

    UINT GetDataDisplay() const noexcept;
    void SetDataDisplay(UINT value) noexcept;

    // Copies caption as plain text, cut to 259 characters.
    void SetTitleBarCaption(const wchar_t* caption) noexcept;

    // The colours as the bar draws them now. A colour holding CLR_DEFAULT is
    // the default colour: the system's colour of its kind (window, window
    // text, highlight, highlight text) taken when drawn, or a dark colour of
    // its kind while the dark app mode is on. In high contrast the system's
    // pairs replace every colour, whatever the settings hold; the settings
    // stay as they are for when it ends.
    BarColors DrawnColors() const noexcept;
    // What the default colour of each kind stands for now (outside high contrast).
    BarColors DefaultColors() const noexcept;
    // Asks the system again whether high contrast and the dark app mode are
    // on (kept until asked again: at every paint and settings change).
    void RefreshColorModes() noexcept;
    bool HighContrast() const noexcept { return highContrast_; }
    bool DarkMode() const noexcept { return darkMode_; }

    // The DPI of the bar's window (96 until the window exists). Not a
    // setting: every size above is kept in 96-DPI units, so the settings file
    // reads the same at every display scale, and scaled by this when drawn.
    UINT Dpi() const noexcept { return dpi_; }
    // A new DPI: the item font is made again at it.
    void SetDpi(UINT dpi) noexcept;
    // value (96-DPI units) in pixels at the bar's DPI.
    int Scaled(int value) const noexcept;

    // ItemSize, LineThickness and LineWidth as the bar draws them, in pixels
    // at its DPI. A hand-edited settings file may hold values the option pages
    // never make: the image edge is held to 10..250 units and the line width
    // to at most 100 percent, and a row is never taller than 255 pixels (the
    // tallest a list box takes), so a large size at a high DPI is clamped.
    // The stored values stay as they are.
    static constexpr UINT kMinDrawnItemSize = 10;
    static constexpr UINT kMaxDrawnItemSize = 250;
    static constexpr UINT kMaxDrawnLineWidth = 100;
    static constexpr UINT kMaxRowHeight = 255;
    // What a row adds to its image edge or line thickness, in 96-DPI units.
    static constexpr int kShortcutRowPadding = 5;
    static constexpr int kSeparatorRowPadding = 8;
    UINT DrawnItemSize() const noexcept;
    UINT DrawnLineThickness() const noexcept;
    UINT DrawnLineWidth() const noexcept { return LineWidth > kMaxDrawnLineWidth ? kMaxDrawnLineWidth : LineWidth; }

    // Row heights, of the drawn sizes: a shortcut row ItemSize + 5, a separator
    // row LineThickness + 8 (scaled).
    UINT ShortcutRowHeight() const noexcept { return DrawnItemSize() + UINT(Scaled(kShortcutRowPadding)); }
    UINT SeparatorRowHeight() const noexcept { return DrawnLineThickness() + UINT(Scaled(kSeparatorRowPadding)); }

    // The item font as stored (96-DPI units): what the settings file keeps.
    LOGFONTW GetItemLogFont() const noexcept { return itemLogFont_; }
    // The same at the bar's DPI: the font ItemFont is made from.
    LOGFONTW DrawnItemLogFont() const noexcept;
    // Replaces the item font (96-DPI units); false (old font kept) when it
    // cannot be made.
    bool SetItemFont(const LOGFONTW& font) noexcept;

    // General
    BOOL TitleBarMode = 1;
    BOOL CloseButtonMode = 0;
    BOOL HotTrackMode = 1;
    // Items: DataDisplay as two flags
    BOOL ShowText = 1;
    BOOL ShowImage = 1;
    BOOL ItemLock = 0;
    BOOL InternalLock = 0;
    // Colours: COLORREF, or CLR_DEFAULT for the default colour (see DrawnColors).
    COLORREF BGColor = CLR_DEFAULT;
    COLORREF ItemFontColor = CLR_DEFAULT;
    COLORREF LineColor = CLR_DEFAULT;
    COLORREF BGHotColor = CLR_DEFAULT;
    COLORREF ItemHotColor = CLR_DEFAULT;
    WCHAR TitleBarCaption[MAX_PATH] = {};
    UINT ItemSize = 48;
    // Separator
    UINT LineStyle = 0;
    UINT LineThickness = 2;
    UINT LineWidth = 90;
    // Items: the caption font, made at the bar's DPI from GetItemLogFont.
    UniqueHFont ItemFont;

private:
    UINT dpi_ = 96;
    LOGFONTW itemLogFont_{};
    bool highContrast_ = false;
    bool darkMode_ = false;
};

// All zero but lfHeight -13, lfWeight FW_BOLD, lfCharSet ANSI_CHARSET, "Arial".
LOGFONTW DefaultItemLogFont() noexcept;

// 0xAARRGGBB -> 0x00BBGGRR (alpha dropped).
COLORREF ArgbToColorref(DWORD argb) noexcept;
// 0x00BBGGRR -> 0xFFRRGGBB (made opaque).
DWORD ColorrefToArgb(COLORREF colorref) noexcept;
