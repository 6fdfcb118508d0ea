// The Tooltips page: whether the bar's own tooltip shows, its colours, round
// corners and frame, hover delay, fade-in speed and opacity. Changes are
// stored in the tooltip settings at once and show the next time a tooltip does.
#pragma once

#include "ui/ColorPickerButton.h"
#include "ui/OptionsPage.h"

class OptionsBar;
class TooltipSettings;

class TooltipsPage : public OptionsPage {
public:
    static constexpr UINT kMaxHoverTime = 1000;
    static constexpr UINT kMaxOpacity = 100;
    static constexpr UINT kMaxFadeSpeed = 10;

    TooltipsPage(OptionsBar& bar, UINT titleId) noexcept;

protected:
    BOOL OnInitDialog() override;
    bool OnCommand(int id, int code, HWND control) override;
    bool OnNotify(const NMHDR& header) override;
    bool OnHScroll(HWND control) override;

private:
    void SetUpColorButton(ColorPickerButton& button, int id, DWORD argb, COLORREF systemColor);
    void OnSwitches() noexcept;
    void OnNumbers() noexcept;
    void OnFadeSpeed() noexcept;
    void OnColorChanged() noexcept;

    TooltipSettings& tooltip_;
    ColorPickerButton frameColor_;
    ColorPickerButton fillColor_;
    ColorPickerButton textColor_;
    HWND hoverSpin_ = nullptr;
    HWND opacitySpin_ = nullptr;
    HWND fadeBar_ = nullptr;
    COLORREF systemWindowText_;
    COLORREF systemWindow_;
    // Set while the controls are being filled: their edit notifications are
    // not the user's and change nothing.
    bool fillingControls_ = true;
};
