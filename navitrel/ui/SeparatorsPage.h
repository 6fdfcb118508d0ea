// The Separators page: line style, thickness (also the separator rows'
// height), width as a percentage of the bar, and colour of separator lines.
#pragma once

#include "ui/ColorPickerButton.h"
#include "ui/OptionsPage.h"

class OptionsBar;

class SeparatorsPage : public OptionsPage {
public:
    static constexpr int kMinThickness = 1;
    static constexpr int kMaxThickness = 15;
    static constexpr int kMaxWidth = 100;
    static constexpr int kWidthTick = 10;

    SeparatorsPage(OptionsBar& bar, UINT titleId) noexcept;

protected:
    BOOL OnInitDialog() override;
    bool OnCommand(int id, int code, HWND control) override;
    bool OnNotify(const NMHDR& header) override;
    bool OnHScroll(HWND control) override;

private:
    void OnLineStyle() noexcept;
    void OnThickness() noexcept;
    void OnWidth() noexcept;
    void OnLineColor() noexcept;

    OptionsBar& bar_;
    ColorPickerButton lineColor_;
    HWND styleList_ = nullptr;
    COLORREF systemWindowText_;
};
