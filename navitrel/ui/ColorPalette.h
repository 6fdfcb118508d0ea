// One showing of a colour button's palette: a popup window of class
// "ColorPicker" below the button with the 40 named colours, an optional
// default entry above them and an optional custom entry below, run in a
// modal loop that holds the mouse capture until the user picks or cancels.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <memory>
#include <string>

#include "support/Handles.h"
#include "support/WindowProcedure.h"
#include "ui/ColorPaletteLayout.h"
#include "ui/PaletteAccessible.h"

class ColorPalette : private WindowProcedure<ColorPalette> {
    friend class WindowProcedure<ColorPalette>;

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

    // For screen readers (PaletteAccessible): the palette and its button, its
    // entries in order (default entry, the 40 colours, custom entry) as cells,
    // the label and rectangle of a cell, the hot and the selected cell.
    HWND Hwnd() const noexcept { return window_.Get(); }
    HWND Button() const noexcept { return button_; }
    int EntryCount() const noexcept;
    int CellOfEntry(int index) const noexcept;  // kCellNone for no entry
    int EntryOfCell(int cell) const noexcept;   // -1 for kCellNone
    std::wstring CellLabel(int cell) const;
    RECT CellRect(int cell) const noexcept { return layout_.CellRect(cell); }
    int HotCell() const noexcept { return hot_; }
    int SelectedCell() const noexcept { return selected_; }
    // Ends the pick with cell chosen, as Enter on it does.
    void Choose(int cell) noexcept;

private:
    struct DrawingColors {
        COLORREF menu, highlight, hotBackground, hotText, normalText, selectedBackground;
        bool flatMenus;
    };
    using UniqueHPalette = UniqueHandle<handle_traits::GdiObject<HPALETTE>>;

    LRESULT WindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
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
    LRESULT OnGetObject(WPARAM wParam, LPARAM lParam);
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
    // Made at a reader's first request; let go of with the window.
    std::shared_ptr<PaletteAccessible> accessible_;
};
