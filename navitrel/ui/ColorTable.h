// The 40 named colours of the colour palette, in grid order (8 per row).
#pragma once

#include <windows.h>

struct NamedColor {
    const wchar_t* name;
    COLORREF color;
};

constexpr int kColorCount = 40;
constexpr int kColorColumns = 8;

// Entry index of the table (0 to 39).
const NamedColor& ColorTableEntry(int index) noexcept;
// The first index whose colour equals color exactly, or -1.
int FindTableColor(COLORREF color) noexcept;
