// What a test reads back from the launcher's window, in its own process or in
// the started program's.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace powerdusk_test {

struct FontView {
    std::wstring face;
    LONG height = 0;
};

struct FormView {
    HWND form = nullptr;
    RECT window{};  // screen coordinates
    RECT client{};
    std::wstring caption;
    LONG_PTR style = 0;
    LONG_PTR exStyle = 0;
    bool visible = false;
    // Bounds of the controls in the client area.
    RECT image1{};
    RECT comboBox1{};
    RECT bitBtn1{};
    std::vector<std::wstring> entries;
    int selection = -1;
    int listItemHeight = 0;
    std::wstring buttonText;
    // Fonts and icons are read only in the form's own process: WM_GETFONT and
    // WM_GETICON answer nothing across processes here.
    std::optional<FontView> listFont;
    std::optional<HICON> bigIcon;
    std::optional<FontView> buttonFont;
    // Colours of the button's face, screen pixels: how many are pure red.
    int redButtonPixels = 0;
};

FormView ReadForm(HWND form, bool sameProcess);

// Pixels of one colour in a rectangle of the screen.
int CountScreenPixels(const RECT& screenRect, COLORREF colour);
// The screen's colour at a point of window's client area.
COLORREF ScreenPixel(HWND window, int x, int y);

}  // namespace powerdusk_test
