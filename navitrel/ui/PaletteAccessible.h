// What a screen reader reads of an open colour palette: a list named after
// its colour button, whose entries are the default entry, the 40 named
// colours and the custom entry, each a list item named by its label. The
// entry the keys have reached is focused (the palette holds the keyboard
// while it is open), the entry of the button's colour selected; choosing an
// entry is its default action.
#pragma once

#include <windows.h>
#include <string>

#include "support/AccessibleList.h"

class ColorPalette;

class PaletteAccessible final : public AccessibleListSource {
public:
    static constexpr wchar_t kUnnamedList[] = L"Colors";
    static constexpr wchar_t kChooseAction[] = L"Choose";

    explicit PaletteAccessible(ColorPalette& palette) noexcept : palette_(palette) {}

    HWND ListWindow() const noexcept override;
    std::wstring ListName() const override;
    int EntryCount() const noexcept override;
    bool Entry(int index, AccessibleEntry& out) const override;
    int FocusedEntry() const noexcept override;
    int SelectedEntry() const noexcept override;
    bool HasFocus() const noexcept override { return ::IsWindowVisible(ListWindow()) != FALSE; }
    bool DoDefaultAction(int index) noexcept override;

private:
    ColorPalette& palette_;
};
