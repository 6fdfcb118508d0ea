// The bar's own tooltip. For now it holds the tooltip settings only.
#pragma once

#include <windows.h>

class TooltipWindow {
public:
    TooltipWindow() noexcept = default;
    TooltipWindow(const TooltipWindow&) = delete;
    TooltipWindow& operator=(const TooltipWindow&) = delete;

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
