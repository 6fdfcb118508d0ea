// The tooltip group of a bar's settings. The bar's tooltip window holds them
// (it derives from this record); the settings file and the option pages read
// and write them here.
#pragma once

#include <windows.h>

class TooltipSettings {
public:
    TooltipSettings() noexcept = default;

    // Store the COLORREF made opaque ARGB.
    void SetFrameColor(COLORREF color) noexcept;
    void SetFillColor(COLORREF color) noexcept;
    void SetTextColor(COLORREF color) noexcept;

    // Settings, read directly by the settings writer. Colours are ARGB.
    DWORD FrameColor = 0xFF000000;
    DWORD FillColor = 0xFFFFFFFF;
    DWORD TextColor = 0xFF000000;
    BOOL Enabled = 1;
    BOOL RoundRect = 1;
    BOOL FramedRect = 1;
    UINT HoverTime = 200;  // milliseconds
    UINT Opacity = 100;    // percent
    UINT FadeSpeed = 0;    // 0 slow .. 10 and above: no fade
};
