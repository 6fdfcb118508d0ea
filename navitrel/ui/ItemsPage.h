// The Items page: what an item shows (text, image or both), the item size,
// the item font and its colour, and the two locks on adding and moving items.
#pragma once

#include "ui/ColorPickerButton.h"
#include "ui/OptionsPage.h"

class OptionsBar;

class ItemsPage : public OptionsPage {
public:
    // Trackbar range of the item size and its tick step.
    static constexpr int kMinItemSize = 16;
    static constexpr int kMaxItemSize = 128;
    static constexpr int kItemSizeTick = 8;

    ItemsPage(OptionsBar& bar, UINT titleId) noexcept;

protected:
    BOOL OnInitDialog() override;
    bool OnCommand(int id, int code, HWND control) override;
    bool OnNotify(const NMHDR& header) override;
    bool OnHScroll(HWND control) override;
    HBRUSH OnCtlColorStatic(HDC dc, HWND control) override;

private:
    void OnItemSize() noexcept;
    void OnDataDisplay(HWND radio) noexcept;
    void OnLocks() noexcept;
    void OnFont() noexcept;
    void OnFontColor() noexcept;

    OptionsBar& bar_;
    ColorPickerButton fontColor_;
    HWND sizeBar_ = nullptr;
    COLORREF systemWindowText_;
};
