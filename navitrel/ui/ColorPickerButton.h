// A push button of a dialog turned into a colour button: its face shows the
// current colour as a swatch beside a drop-down arrow, and a click opens the
// colour palette (ColorPalette). The button tells its parent of every pick
// with WM_NOTIFY (ColorPickerNotify.h).
//
// The parent reflects WM_DRAWITEM and WM_COMMAND back to the button as
// OCM_DRAWITEM and OCM_COMMAND (ChildReflection.h): the button draws itself
// and sees its own clicks through them.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <uxtheme.h>
#include <string>

#include "support/WindowSubclass.h"

class ColorPickerButton final : private SubclassHandler {
public:
    ColorPickerButton() noexcept;
    ~ColorPickerButton();
    ColorPickerButton(const ColorPickerButton&) = delete;
    ColorPickerButton& operator=(const ColorPickerButton&) = delete;

    // Subclasses an existing push button and makes it owner-drawn.
    bool Attach(HWND button) noexcept;
    HWND Hwnd() const noexcept { return hwnd_; }

    // The current colour; CLR_DEFAULT stands for the default colour.
    void SetColor(COLORREF color) noexcept;
    COLORREF GetColor() const noexcept { return color_; }
    void SetDefaultColor(COLORREF color) noexcept { defaultColor_ = color; }
    COLORREF GetDefaultColor() const noexcept { return defaultColor_; }
    // Labels of the palette's entries; an empty text leaves the entry out.
    void SetDefaultText(const wchar_t* text) { defaultText_ = text ? text : L""; }
    void SetCustomText(const wchar_t* text) { customText_ = text ? text : L""; }

    // The colour that a setting takes from this button: the current colour, or
    // the default colour when the button holds CLR_DEFAULT.
    COLORREF EffectiveColor() const noexcept { return color_ == CLR_DEFAULT ? defaultColor_ : color_; }

private:
    bool OnSubclassMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void Detach() noexcept;
    void OpenTheme() noexcept;
    void CloseTheme() noexcept;

    void OnDrawItem(const DRAWITEMSTRUCT& item) noexcept;
    RECT DrawFrame(HDC dc, RECT rect, UINT state) noexcept;
    void Pick() noexcept;
    void Notify(UINT code) noexcept;
    void OnMouseMove() noexcept;
    void OnMouseLeave() noexcept;

    HWND hwnd_ = nullptr;
    COLORREF color_ = CLR_DEFAULT;
    COLORREF defaultColor_;
    std::wstring defaultText_ = L"Automatic";
    std::wstring customText_ = L"More Colors...";
    bool hot_ = false;
    HTHEME theme_ = nullptr;
    WindowSubclass subclass_;
};
