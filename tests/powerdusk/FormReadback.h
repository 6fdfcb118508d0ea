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

// A rectangle of the screen as captured: 0x00RRGGBB pixels, row by row.
struct ScreenPixels {
    int width = 0;
    int height = 0;
    std::vector<DWORD> pixels;
    bool Empty() const { return pixels.empty(); }
};

struct FormView {
    HWND form = nullptr;
    // Read in the form's own process (fonts and icons can be read there).
    bool sameProcess = false;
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
    // The fonts as drawn, in either process: the button's face, and the list's
    // selected row (the part of the closed list in the highlight colour; empty
    // when no row is drawn highlighted).
    ScreenPixels buttonFace;
    ScreenPixels listRow;
};

enum class FontOf { List, Button };

// The control's font as read back: in the form's process its face and height;
// in either process, the text on the screen must be drawn exactly as that font
// draws it (in colour, or in the highlight text colour for the list's row).
void ExpectFont(const FormView& view, FontOf control, const wchar_t* face, LONG height,
                COLORREF colour = ::GetSysColor(COLOR_WINDOWTEXT));

FormView ReadForm(HWND form, bool sameProcess);

// Copies a rectangle of the screen.
ScreenPixels CaptureScreen(const RECT& screenRect);
// Pixels of one colour in a rectangle of the screen.
int CountScreenPixels(const RECT& screenRect, COLORREF colour);
// The screen's colour at a point of window's client area.
COLORREF ScreenPixel(HWND window, int x, int y);

}  // namespace powerdusk_test
