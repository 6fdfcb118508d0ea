// The bar's own tooltip: a borderless per-pixel-alpha layered popup that
// draws a shortcut's name in large anti-aliased text on a filled, optionally
// round-cornered and framed body, and fades in to the set opacity.
//
// It also holds the tooltip settings (TooltipSettings), which the settings
// file and the option pages read and write.
#pragma once

#include <windows.h>
#include <string>

#include "model/TooltipSettings.h"
#include "support/Handles.h"
#include "support/WindowProcedure.h"

class TooltipWindow : public TooltipSettings, private WindowProcedure<TooltipWindow> {
    friend class WindowProcedure<TooltipWindow>;

public:
    static constexpr wchar_t kClassName[] = L"ToolTip Window";
    // Sizes in 96-DPI units, scaled to the bar's DPI when drawn. The picture
    // is always this size; outside the body it is fully transparent.
    static constexpr int kPictureWidth = 500;
    static constexpr int kPictureHeight = 200;
    // The tooltip's corner stands this far right of and below the pointer.
    static constexpr int kPointerOffset = 24;
    // The name's height, in pixels at 96 DPI.
    static constexpr int kFontPixels = 24;
    static constexpr UINT_PTR kFadeTimer = 1;

    // Creates the hidden window; a box says so when it cannot be made.
    TooltipWindow() noexcept;
    ~TooltipWindow();
    TooltipWindow(const TooltipWindow&) = delete;
    // Called when the module unloads.
    static void UnregisterTooltipClass() noexcept;
    TooltipWindow& operator=(const TooltipWindow&) = delete;

    // The layered window, or null when it could not be created.
    HWND Hwnd() const noexcept { return hwnd_; }
    bool IsVisible() const noexcept { return hwnd_ && ::IsWindowVisible(hwnd_); }

    // The DPI the tooltip is drawn at: the bar's (96 until told).
    void SetDpi(UINT dpi) noexcept { dpi_ = dpi ? dpi : dpi_; }
    UINT Dpi() const noexcept { return dpi_; }
    // The picture's size in pixels at that DPI.
    int PictureWidth() const noexcept;
    int PictureHeight() const noexcept;

    // Draws text, shows the window with its corner at the pointer's screen
    // point (x, y) + 24 (scaled) and starts the fade. Nothing without a window.
    void Show(const wchar_t* text, int x, int y) noexcept;

    // The tooltip's picture for text: a PictureWidth x PictureHeight top-down
    // 32-bit DIB section with premultiplied alpha (bits through bits when
    // given). Null on failure.
    HBITMAP DrawPicture(const wchar_t* text, const UINT32** bits) const noexcept;

    // The colours the tooltip is drawn in (ARGB): the settings', or in high
    // contrast the system's tooltip pair whatever the settings say.
    DWORD DrawnFrameColor() const noexcept;
    DWORD DrawnFillColor() const noexcept;
    DWORD DrawnTextColor() const noexcept;

    // The constant alpha reached by the running fade; 0 after each completed fade.
    UINT FadeLevel = 10;
    // The constant alpha last given to the window.
    BYTE ShownAlpha() const noexcept { return shownAlpha_; }
    bool Fading() const noexcept { return fading_; }
    // One fade step (what the fade timer runs).
    void FadeStep() noexcept;

private:
    LRESULT WindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static bool RegisterTooltipClass() noexcept;
    UINT TargetAlpha() const noexcept;
    void SetConstantAlpha(BYTE alpha) noexcept;

    HWND hwnd_ = nullptr;
    BYTE shownAlpha_ = 0;
    bool fading_ = false;
    UINT dpi_ = 96;
    // The picture last shown. Where layered windows are not composed (Wine
    // without a compositor) a change of the constant alpha alone never
    // reaches the screen: every step hands the picture over again.
    UniqueHBitmap shownPicture_;
};
