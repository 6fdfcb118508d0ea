/*
 * Holds the palette's 40 named colours as a constant table in grid order, and looks entries up by
 * index or by exact colour.
 */
#include "ui/ColorTable.h"

namespace {
// Each entry's position is its cell, so index 8 starts the second row.
const NamedColor kColors[kColorCount] = {
    {L"Black", RGB(0, 0, 0)},
    {L"Brown", RGB(165, 42, 0)},
    {L"Dark Olive Green", RGB(0, 64, 64)},
    {L"Dark Green", RGB(0, 85, 0)},
    {L"Dark Teal", RGB(0, 0, 94)},
    {L"Dark blue", RGB(0, 0, 139)},
    {L"Indigo", RGB(75, 0, 130)},
    {L"Dark grey", RGB(40, 40, 40)},
    {L"Dark red", RGB(139, 0, 0)},
    {L"Orange", RGB(255, 104, 32)},
    {L"Dark yellow", RGB(139, 139, 0)},
    {L"Green", RGB(0, 147, 0)},
    {L"Teal", RGB(56, 142, 142)},
    {L"Blue", RGB(0, 0, 255)},
    {L"Blue-grey", RGB(123, 123, 192)},
    {L"Grey - 40", RGB(102, 102, 102)},
    {L"Red", RGB(255, 0, 0)},
    {L"Light orange", RGB(255, 173, 91)},
    {L"Lime", RGB(50, 205, 50)},
    {L"Sea green", RGB(60, 179, 113)},
    {L"Aqua", RGB(127, 255, 212)},
    {L"Light blue", RGB(125, 158, 192)},
    {L"Violet", RGB(128, 0, 128)},
    {L"Grey - 50", RGB(127, 127, 127)},
    {L"Pink", RGB(255, 192, 203)},
    {L"Gold", RGB(255, 215, 0)},
    {L"Yellow", RGB(255, 255, 0)},
    {L"Bright green", RGB(0, 255, 0)},
    {L"Turquoise", RGB(64, 224, 208)},
    {L"Skyblue", RGB(192, 255, 255)},
    {L"Plum", RGB(72, 0, 72)},
    {L"Light grey", RGB(192, 192, 192)},
    {L"Rose", RGB(255, 228, 225)},
    {L"Tan", RGB(210, 180, 140)},
    {L"Light yellow", RGB(255, 255, 224)},
    {L"Pale green ", RGB(152, 251, 152)},
    {L"Pale turquoise", RGB(175, 238, 238)},
    {L"Pale blue", RGB(104, 131, 139)},
    {L"Lavender", RGB(230, 230, 250)},
    {L"White", RGB(255, 255, 255)},
};
}  // namespace

const NamedColor& ColorTableEntry(int index) noexcept {
    // Any index out of range reads entry 0, so a caller never reads past the table.
    if (index < 0 || index >= kColorCount) index = 0;
    return kColors[index];
}

int FindTableColor(COLORREF color) noexcept {
    // A linear search with exact equality; CLR_DEFAULT matches no entry, since RGB leaves the top
    // byte zero, so it gives -1.
    for (int i = 0; i < kColorCount; ++i) {
        if (kColors[i].color == color) return i;
    }
    return -1;
}
