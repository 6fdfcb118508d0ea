/*
 * Reads back the launcher form's state for tests. It gets window and client rectangles, caption,
 * styles, control bounds, combo entries and selection. Inside the form's own process it also reads
 * the fonts and big icon. It captures screen pixels of the button and of the closed list's
 * highlighted row. ExpectFont checks those pixels by drawing the expected text with GDI into a
 * bitmap of the screen's format and comparing masks of exactly-inked pixels. Pixels are held as
 * 0x00RRGGBB, so COLORREF values go through DibColour first. The captures take whatever the screen
 * shows at the controls' rectangles.
 */
#include "FormReadback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "TForm1.h"

namespace powerdusk_test {
namespace {

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// Maps the control's screen rectangle into the parent's client coordinates; passing the RECT as
// two POINTs maps both corners in one call.
RECT BoundsInParent(HWND control, HWND parent) {
    RECT r{};
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Text longer than 259 characters comes back cut to fit the buffer.
std::wstring TextOf(HWND hwnd) {
    wchar_t text[260] = L"";
    ::GetWindowTextW(hwnd, text, 260);
    return text;
}

// Gives nullopt when WM_GETFONT returns no handle or the LOGFONTW cannot be read in full; the
// height is the raw lfHeight, sign included.
std::optional<FontView> ReadFontOf(HWND control) {
    auto font = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
    LOGFONTW description{};
    if (!font || ::GetObjectW(font, sizeof(description), &description) != sizeof(description))
        return std::nullopt;
    return FontView{description.lfFaceName, description.lfHeight};
}

// DIB pixels are 0x00RRGGBB.
DWORD DibColour(COLORREF colour) {
    // COLORREF is 0x00BBGGRR, so red and blue swap: RGB(255, 0, 0) is 0x000000FF and becomes
    // 0x00FF0000, the value CopyPixels stores for a pure red pixel.
    return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

// The pixels of a device context's area, copied out with BitBlt.
ScreenPixels CopyPixels(HDC source, int left, int top, int width, int height) {
    ScreenPixels copy;
    // A zero or negative size gives an empty copy with width and height 0.
    if (width <= 0 || height <= 0) return copy;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so pixels[0] is the top-left pixel, matching At's
    // y * width + x indexing.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC memory = ::CreateCompatibleDC(source);
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // If the DC, the bitmap or the bits pointer is missing the copy stays empty, and the cleanup
    // below still frees what was made.
    if (memory && bitmap && bits) {
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        ::BitBlt(memory, 0, 0, width, height, source, left, top, SRCCOPY);
        ::GdiFlush();
        const auto* pixels = static_cast<const DWORD*>(bits);
        copy.width = width;
        copy.height = height;
        // The top byte of a 32-bit BI_RGB pixel is unused, so it is masked off to make pixels
        // comparable with DibColour values.
        for (int i = 0; i < width * height; ++i) copy.pixels.push_back(pixels[i] & 0x00FFFFFF);
        ::SelectObject(memory, old);
    }
    if (bitmap) ::DeleteObject(bitmap);
    if (memory) ::DeleteDC(memory);
    return copy;
}

// No bounds check: x must be below width and y below height.
DWORD At(const ScreenPixels& p, int x, int y) { return p.pixels[y * p.width + x]; }

// The smallest rectangle around the pixels of one colour; empty when there are none.
RECT BoxOf(const ScreenPixels& p, const RECT& region, DWORD colour) {
    // Starts inverted so the first match sets all four edges; right and bottom are exclusive.
    RECT box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = region.top; y < region.bottom; ++y)
        for (int x = region.left; x < region.right; ++x)
            if (At(p, x, y) == colour) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    // With no match right stays INT_MIN and RECT{} is returned. Example: matches at (3,1) and
    // (5,2) give {3,1,6,3}.
    return box.right > box.left ? box : RECT{};
}

// r must lie inside p; an empty or inverted r gives an empty result.
ScreenPixels Crop(const ScreenPixels& p, const RECT& r) {
    ScreenPixels part;
    if (r.right <= r.left || r.bottom <= r.top) return part;
    part.width = r.right - r.left;
    part.height = r.bottom - r.top;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) part.pixels.push_back(At(p, x, y));
    return part;
}

// The pixels of exactly the ink's colour in a region, as rows of '#' and '.' cut
// to the text; empty when there are none.
std::string InkMask(const ScreenPixels& p, const RECT& region, DWORD ink) {
    // Cutting to the ink's own box makes the mask independent of where the text sits, so
    // renderings offset by whole pixels still compare equal.
    RECT box = BoxOf(p, region, ink);
    std::string mask;
    for (int y = box.top; y < box.bottom; ++y) {
        // Any other colour, antialiased edge pixels included, becomes '.', so only exact ink
        // shapes the mask.
        for (int x = box.left; x < box.right; ++x) mask += At(p, x, y) == ink ? '#' : '.';
        mask += '\n';
    }
    return mask;
}

// text drawn with a font of face and height as the form draws it, on a bitmap of
// the screen's kind (the same text rendering as the windows).
ScreenPixels RenderText(int width, int height, const wchar_t* face, LONG fontHeight,
                        const std::wstring& text, const RECT& textRect, UINT format,
                        COLORREF background, COLORREF colour) {
    LOGFONTW description{};
    description.lfHeight = fontHeight;
    description.lfWeight = FW_NORMAL;
    description.lfCharSet = DEFAULT_CHARSET;
    description.lfOutPrecision = OUT_DEFAULT_PRECIS;
    description.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    description.lfQuality = DEFAULT_QUALITY;
    description.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    // Copies at most LF_FACESIZE - 1 characters and terminates, so a longer face name is cut.
    lstrcpynW(description.lfFaceName, face, LF_FACESIZE);
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    // The bitmap is made compatible with the screen DC, not the new memory DC, so it takes the
    // screen's colour format instead of being monochrome.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    HFONT font = ::CreateFontIndirectW(&description);
    ScreenPixels rendered;
    // If any GDI object fails, an empty result is returned and ExpectFont's check of the expected
    // mask fails.
    if (memory && bitmap && font) {
        HGDIOBJ oldBitmap = ::SelectObject(memory, bitmap);
        HGDIOBJ oldFont = ::SelectObject(memory, font);
        RECT all{0, 0, width, height};
        HBRUSH brush = ::CreateSolidBrush(background);
        ::FillRect(memory, &all, brush);
        ::DeleteObject(brush);
        ::SetBkMode(memory, TRANSPARENT);
        ::SetTextColor(memory, colour);
        // DrawTextW may change the rectangle it is given, so a copy is passed.
        RECT r = textRect;
        ::DrawTextW(memory, text.c_str(), -1, &r, format);
        // Copied while the font and bitmap are still selected; they are deselected only
        // afterwards.
        rendered = CopyPixels(memory, 0, 0, width, height);
        ::SelectObject(memory, oldFont);
        ::SelectObject(memory, oldBitmap);
    }
    if (font) ::DeleteObject(font);
    if (bitmap) ::DeleteObject(bitmap);
    if (memory) ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return rendered;
}

}  // namespace

// Reads the whole-screen DC, so any window covering the rectangle is captured too; an empty
// rectangle gives an empty result.
ScreenPixels CaptureScreen(const RECT& screenRect) {
    HDC screen = ::GetDC(nullptr);
    ScreenPixels copy = CopyPixels(screen, screenRect.left, screenRect.top, Width(screenRect),
                                   Height(screenRect));
    ::ReleaseDC(nullptr, screen);
    return copy;
}

// Pixels of one colour in a rectangle of the screen.
int CountScreenPixels(const RECT& screenRect, COLORREF colour) {
    ScreenPixels copy = CaptureScreen(screenRect);
    // The capture is in DIB order, so the COLORREF is converted before comparing.
    DWORD wanted = DibColour(colour);
    int count = 0;
    for (DWORD pixel : copy.pixels)
        if (pixel == wanted) ++count;
    return count;
}

void ExpectFont(const FormView& view, FontOf control, const wchar_t* face, LONG height,
                COLORREF colour) {
    bool list = control == FontOf::List;
    SCOPED_TRACE(list ? "font of the list" : "font of the button");
    // Face and height are checked only when the fonts were readable; the pixel comparison below
    // runs in either process.
    if (view.sameProcess) {
        const std::optional<FontView>& font = list ? view.listFont : view.buttonFont;
        ASSERT_TRUE(font.has_value()) << "the font was not read back";
        EXPECT_EQ(font->face, face);
        EXPECT_EQ(font->height, height);
    }
    const ScreenPixels& drawn = list ? view.listRow : view.buttonFace;
    ASSERT_FALSE(drawn.Empty()) << (list ? "no highlighted row of the list is on the screen"
                                         : "the button is not on the screen");
    std::wstring text = view.buttonText;
    if (list) {
        // selection is -1 when nothing is selected, so both bounds are checked before indexing
        // entries.
        ASSERT_GE(view.selection, 0);
        ASSERT_LT(view.selection, static_cast<int>(view.entries.size()));
        text = view.entries[view.selection];
    }
    // As the form draws them: the list's row highlighted, its text two pixels in;
    // the button's caption centred on its face, inside its two-pixel frame.
    COLORREF background = ::GetSysColor(list ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
    // The list's row text is expected in the highlight text colour whatever colour is passed.
    COLORREF ink = list ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : colour;
    // The text rectangle spans the captured height, so DT_VCENTER centres the text on the same
    // height as the capture.
    RECT textRect{list ? 2 : 0, 0, drawn.width, drawn.height};
    UINT format = list ? DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX
                       : DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    RECT region = list ? RECT{0, 0, drawn.width, drawn.height}
                       : RECT{2, 2, drawn.width - 2, drawn.height - 2};
    ScreenPixels expected = RenderText(drawn.width, drawn.height, face, height, text, textRect,
                                       format, background, ink);
    std::string expectedInk = InkMask(expected, region, DibColour(ink));
    ASSERT_FALSE(expectedInk.empty()) << "the test could not draw the text";
    std::string drawnInk = InkMask(drawn, region, DibColour(ink));
    // The list's row may cut a pixel row off its tallest letters: the drawn text
    // must then be the expected one without that row.
    bool same = drawnInk == expectedInk;
    // Tries dropping one or two rows. Example: 10 rows of 8 characters plus '\n' give rowLength 9
    // and size 90; cut 1 keeps 81, trying substr(9, 81) without the top row and substr(0, 81)
    // without the bottom row.
    for (int cut = 1; list && !same && cut <= 2; ++cut) {
        std::string::size_type rowLength = expectedInk.find('\n') + 1;
        std::string::size_type keep = expectedInk.size() - cut * rowLength;
        // Stops when the cut would take every row; keep is used only after this check.
        if (expectedInk.size() <= cut * rowLength) break;
        same = drawnInk == expectedInk.substr(cut * rowLength, keep) ||
               drawnInk == expectedInk.substr(0, keep);
    }
    EXPECT_TRUE(same) << "the text is not drawn in " << testing::PrintToString(std::wstring(face))
                      << " at " << height << ": drawn\n"
                      << drawnInk << "expected\n"
                      << expectedInk;
}

// Unlike CaptureScreen, GetPixel gives a COLORREF, so the result compares directly with RGB
// values; x and y are client coordinates of window.
COLORREF ScreenPixel(HWND window, int x, int y) {
    POINT at{x, y};
    ::ClientToScreen(window, &at);
    HDC screen = ::GetDC(nullptr);
    COLORREF colour = ::GetPixel(screen, at.x, at.y);
    ::ReleaseDC(nullptr, screen);
    return colour;
}

FormView ReadForm(HWND form, bool sameProcess) {
    using powerdusk::TForm1;
    FormView view;
    view.form = form;
    ::GetWindowRect(form, &view.window);
    ::GetClientRect(form, &view.client);
    view.caption = TextOf(form);
    view.style = ::GetWindowLongPtrW(form, GWL_STYLE);
    view.exStyle = ::GetWindowLongPtrW(form, GWL_EXSTYLE);
    view.visible = ::IsWindowVisible(form) != FALSE;
    HWND image1 = ::GetDlgItem(form, TForm1::Image1Id);
    HWND list = ::GetDlgItem(form, TForm1::ComboBox1Id);
    HWND button = ::GetDlgItem(form, TForm1::BitBtn1Id);
    view.image1 = BoundsInParent(image1, form);
    view.comboBox1 = BoundsInParent(list, form);
    view.bitBtn1 = BoundsInParent(button, form);
    // CB_GETCOUNT returns CB_ERR (-1) on failure, which makes the loop run zero times.
    int count = static_cast<int>(::SendMessageW(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t entry[260] = L"";
        // An entry of 260 characters or more would not fit with its terminator, so it stays an
        // empty string and indices still line up with selection.
        if (::SendMessageW(list, CB_GETLBTEXTLEN, i, 0) < 260)
            ::SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(entry));
        view.entries.push_back(entry);
    }
    view.selection = static_cast<int>(::SendMessageW(list, CB_GETCURSEL, 0, 0));
    view.listItemHeight = static_cast<int>(::SendMessageW(list, CB_GETITEMHEIGHT, 0, 0));
    view.buttonText = TextOf(button);
    view.sameProcess = sameProcess;
    if (sameProcess) {
        view.listFont = ReadFontOf(list);
        view.buttonFont = ReadFontOf(button);
        view.bigIcon = reinterpret_cast<HICON>(::SendMessageW(form, WM_GETICON, ICON_BIG, 0));
    }
    RECT face{};
    ::GetWindowRect(button, &face);
    // Counted over the button's whole window rectangle, frame included, in screen coordinates.
    view.redButtonPixels = CountScreenPixels(face, RGB(255, 0, 0));
    view.buttonFace = CaptureScreen(face);
    RECT closedList{};
    ::GetWindowRect(list, &closedList);
    // The closed list is cut to the box of highlight-coloured pixels; with none, BoxOf's empty
    // rectangle makes Crop return an empty listRow.
    ScreenPixels listPixels = CaptureScreen(closedList);
    if (!listPixels.Empty()) {
        RECT all{0, 0, listPixels.width, listPixels.height};
        view.listRow = Crop(listPixels, BoxOf(listPixels, all, DibColour(::GetSysColor(COLOR_HIGHLIGHT))));
    }
    return view;
}

}  // namespace powerdusk_test
