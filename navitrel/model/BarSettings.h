// Every user setting of one bar but the tooltip group (TooltipSettings, held by the tooltip window)
// and WindowFrame (held in the bar window's extended style).
#pragma once

#include <windows.h>

#include "support/Handles.h"

// DataDisplay values: the Items page's radio button IDs.
constexpr UINT kDataDisplayTextOnly = 227;
constexpr UINT kDataDisplayImageOnly = 228;
constexpr UINT kDataDisplayBoth = 229;

class BarSettings {
public:
    // Defaults; the colours are the system colours of this moment and the
    // item font is bold Arial of height -13.
    BarSettings() noexcept;
    BarSettings(const BarSettings&) = delete;
    BarSettings& operator=(const BarSettings&) = delete;

    UINT GetDataDisplay() const noexcept;
    void SetDataDisplay(UINT value) noexcept;

    // Copies caption as plain text, cut to 259 characters.
    void SetTitleBarCaption(const wchar_t* caption) noexcept;

    // ItemSize and LineWidth as the bar draws them. A hand-edited settings file
    // may hold values the option pages never make: the image edge is held to
    // 10..250 (a shortcut row of 255 pixels is the tallest a list box takes) and
    // the line width to at most 100 percent. The stored values stay as they are.
    static constexpr UINT kMinDrawnItemSize = 10;
    static constexpr UINT kMaxDrawnItemSize = 250;
    static constexpr UINT kMaxDrawnLineWidth = 100;
    UINT DrawnItemSize() const noexcept {
        return ItemSize < kMinDrawnItemSize   ? kMinDrawnItemSize
               : ItemSize > kMaxDrawnItemSize ? kMaxDrawnItemSize
                                              : ItemSize;
    }
    UINT DrawnLineWidth() const noexcept { return LineWidth > kMaxDrawnLineWidth ? kMaxDrawnLineWidth : LineWidth; }

    // Row heights: a shortcut row ItemSize + 5 (of the drawn size), a separator
    // row LineThickness + 8.
    UINT ShortcutRowHeight() const noexcept { return DrawnItemSize() + 5; }
    UINT SeparatorRowHeight() const noexcept { return LineThickness + 8; }

    // The item font's LOGFONTW (zeroed, then GetObjectW).
    LOGFONTW GetItemLogFont() const noexcept;
    // Replaces the item font; false (old font kept) when it cannot be made.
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
    COLORREF BGColor = 0;
    COLORREF ItemFontColor = 0;
    COLORREF LineColor = 0;
    COLORREF BGHotColor = 0;
    COLORREF ItemHotColor = 0;
    WCHAR TitleBarCaption[MAX_PATH] = {};
    UINT ItemSize = 48;
    // Separator
    UINT LineStyle = 0;
    UINT LineThickness = 2;
    UINT LineWidth = 90;
    // Items: the caption font
    UniqueHFont ItemFont;
};

// All zero but lfHeight -13, lfWeight FW_BOLD, lfCharSet ANSI_CHARSET, "Arial".
LOGFONTW DefaultItemLogFont() noexcept;

// 0xAARRGGBB -> 0x00BBGGRR (alpha dropped).
COLORREF ArgbToColorref(DWORD argb) noexcept;
// 0x00BBGGRR -> 0xFFRRGGBB (made opaque).
DWORD ColorrefToArgb(COLORREF colorref) noexcept;
