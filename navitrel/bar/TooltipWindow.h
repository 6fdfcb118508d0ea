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

class TooltipWindow : public TooltipSettings {
public:
    static constexpr wchar_t kClassName[] = L"ToolTip Window";
    // The picture is always this size; outside the body it is fully transparent.
    static constexpr int kPictureWidth = 500;
    static constexpr int kPictureHeight = 200;
    // The tooltip's corner stands this far right of and below the pointer.
    static constexpr int kPointerOffset = 24;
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

    // Draws text, shows the window with its corner at the pointer's screen
    // point (x, y) + 24 and starts the fade. Nothing without a window.
    void Show(const wchar_t* text, int x, int y) noexcept;

    // The tooltip's picture for text: a 500 x 200 top-down 32-bit DIB section
    // with premultiplied alpha (bits through bits when given). Null on failure.
    HBITMAP DrawPicture(const wchar_t* text, const UINT32** bits) const noexcept;

    // The constant alpha reached by the running fade; 0 after each completed fade.
    UINT FadeLevel = 10;
    // The constant alpha last given to the window.
    BYTE ShownAlpha() const noexcept { return shownAlpha_; }
    bool Fading() const noexcept { return fading_; }
    // One fade step (what the fade timer runs).
    void FadeStep() noexcept;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static bool RegisterTooltipClass() noexcept;
    UINT TargetAlpha() const noexcept;
    void SetConstantAlpha(BYTE alpha) noexcept;

    HWND hwnd_ = nullptr;
    BYTE shownAlpha_ = 0;
    bool fading_ = false;
};
