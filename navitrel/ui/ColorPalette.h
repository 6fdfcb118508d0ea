// One showing of a colour button's palette: a popup window of class
// "ColorPicker" below the button with the 40 named colours, an optional
// default entry above them and an optional custom entry below, run in a
// modal loop that holds the mouse capture until the user picks or cancels.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <string>

#include "support/Handles.h"
#include "ui/ColorPaletteLayout.h"

class ColorPalette {
public:
    static constexpr wchar_t kClassName[] = L"ColorPicker";

    // current may be CLR_DEFAULT; defaultColor stands for it. An empty text
    // leaves its entry out.
    ColorPalette(HWND button, COLORREF current, COLORREF defaultColor, std::wstring defaultText,
                 std::wstring customText) noexcept;
    ColorPalette(const ColorPalette&) = delete;
    ColorPalette& operator=(const ColorPalette&) = delete;

    // Runs the pick. True when a colour was accepted; Color() then holds it (a
    // table colour, CLR_DEFAULT for the default entry, or the colour of the
    // system colour dialog for the custom entry).
    bool Run() noexcept;
    COLORREF Color() const noexcept { return current_; }

private:
    struct DrawingColors {
        COLORREF menu, highlight, hotBackground, hotText, normalText, selectedBackground;
        bool flatMenus;
    };
    using UniqueHPalette = UniqueHandle<handle_traits::GdiObject<HPALETTE>>;

    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static DrawingColors ReadDrawingColors() noexcept;
    static UniqueHPalette MakeLogicalPalette() noexcept;
    static bool RegisterPaletteClass() noexcept;

    bool CreatePaletteWindow() noexcept;
    void ArrangeAndPlace() noexcept;
    void AddCellTips() noexcept;
    int InitialSelection() const noexcept;
    void RunLoop() noexcept;
    void OnKeyDown(WPARAM key) noexcept;
    void OnMouseMove(const MSG& msg) noexcept;
    void OnLeftButtonUp(const MSG& msg) noexcept;
    POINT ClientPoint(const MSG& msg) const noexcept;
    void End(bool accepted) noexcept;
    void SetHot(int cell) noexcept;
    void OnPaint() noexcept;
    void DrawCell(HDC dc, int cell) noexcept;
    void Fill(HDC dc, const RECT& rect, COLORREF color) const noexcept;

    HWND button_;
    COLORREF current_;
    COLORREF defaultColor_;
    std::wstring defaultText_;
    std::wstring customText_;

    DrawingColors colors_{};
    SIZE edge_{};
    UniqueHFont font_;
    UniqueHPalette palette_;
    UniqueHWnd window_;
    UniqueHWnd tips_;
    ColorPaletteLayout layout_;
    int hot_ = kCellNone;
    int selected_ = kCellNone;
    COLORREF picked_ = CLR_DEFAULT;
    bool accepted_ = false;
};
