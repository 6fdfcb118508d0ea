// The General page: the bar's frame in Explorer (title bar, close button,
// window frame), background and hot-tracking colours, and whether the bar
// opens in every Explorer window. Being the start page, it also turns the
// sheet's buttons into one "&Done" in the bottom right corner.
#pragma once

#include "ui/ColorPickerButton.h"
#include "ui/OptionsPage.h"

class OptionsBar;

class GeneralPage : public OptionsPage {
public:
    GeneralPage(OptionsBar& bar, UINT titleId) noexcept;

protected:
    BOOL OnInitDialog() override;
    bool OnCommand(int id, int code, HWND control) override;
    bool OnNotify(const NMHDR& header) override;

private:
    void FillFrameList();
    void SetUpColorButton(ColorPickerButton& button, int id, COLORREF color, COLORREF systemColor);
    void ArrangeSheetButtons() noexcept;
    void OnTitleBarChoice(int id) noexcept;
    void OnCaptionChanged() noexcept;
    void OnFrameChanged() noexcept;
    void OnCheckBox() noexcept;
    void OnColorChanged() noexcept;
    void EnableHotTrackColors(bool enabled) noexcept;

    OptionsBar& bar_;
    ColorPickerButton background_;
    ColorPickerButton hotBackground_;
    ColorPickerButton hotItem_;
    HWND frameList_ = nullptr;
    COLORREF systemWindow_;
    COLORREF systemHighlight_;
    COLORREF systemHighlightText_;
};
