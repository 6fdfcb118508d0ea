// The colour button's face, drawn through the reflected WM_DRAWITEM into a
// bitmap and read back.
#include <gtest/gtest.h>
#include <olectl.h>
#include <uxtheme.h>

#include <vector>

#include "PickerHost.h"
#include "support/Handles.h"

using namespace uitest;

namespace {
// The face bitmap's size. Face indexes its pixels row by row with kWidth as the stride, so
// DrawFace must fill exactly kWidth * kHeight pixels.
constexpr int kWidth = 60, kHeight = 22;

// One drawn face as COLORREFs, top row first. The tests read it only by colour count and by
// position, so they need not know the exact layout.
struct Face {
    std::vector<COLORREF> pixels;
    // Row-major index: At(3, 2) reads pixels[2 * 60 + 3] = pixels[123]. Nothing checks that x and
    // y are in range.
    COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y) * kWidth + x]; }
    int Count(COLORREF color) const {
        int n = 0;
        for (COLORREF p : pixels) n += p == color;
        return n;
    }
    // Top-left corner of the first pixel of color, or (-1, -1).
    POINT First(COLORREF color) const {
        // Rows are scanned top to bottom, so the match found is the topmost one and, within that
        // row, the leftmost.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (At(x, y) == color) return POINT{x, y};
        return POINT{-1, -1};
    }
};

// Draws the button's face for one item state into an offscreen 32-bit DIB by handing the button
// the reflected draw message directly, with no parent window involved, and returns the pixels.
Face DrawFace(PickerHost& host, UINT state) {
    Face face;
    UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = kWidth;
    // A negative height makes the DIB top-down, so bits[0] is the top-left pixel and the memory
    // order matches Face::At.
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    // bits points into the section's own memory and is read after drawing. The section must be
    // selected into dc, as on the next line, so that drawing on item.hDC lands in it.
    UniqueHBitmap bitmap(::CreateDIBSection(dc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    SelectScope select(dc.Get(), bitmap.Get());
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = PickerHost::kButtonId;
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = state;
    item.hwndItem = host.Button();
    item.hDC = dc.Get();
    // rcItem covers the whole bitmap, so every pixel read back belongs to the face.
    item.rcItem = RECT{0, 0, kWidth, kHeight};
    ::SendMessageW(host.Button(), OCM_DRAWITEM, PickerHost::kButtonId, reinterpret_cast<LPARAM>(&item));
    ::GdiFlush();
    // The GdiFlush above makes batched GDI drawing reach the DIB memory before it is read here.
    const auto* raw = static_cast<const DWORD*>(bits);
    for (int i = 0; i < kWidth * kHeight; ++i) {
        const DWORD p = raw[i];
        // A 32-bit DIB pixel holds 0x00RRGGBB, with blue in the low byte, while COLORREF keeps red
        // low, so the bytes are swapped through RGB: raw 0x00FF0000 becomes RGB(255, 0, 0).
        face.pixels.push_back(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
    }
    return face;
}
}  // namespace

TEST(ColorButton, FaceShowsTheColourUnlessDisabled) {
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
    struct Case {
        const char* name;
        COLORREF current;
        UINT state;
        COLORREF swatch;  // expected swatch colour, or CLR_NONE for none
    } cases[] = {
        {"colour", red, 0, red},
        {"default colour", CLR_DEFAULT, 0, blue},
        {"disabled", red, ODS_DISABLED, CLR_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PickerHost host;
        // The default colour is set before the current one, so the "default colour" case, whose
        // current colour is CLR_DEFAULT, is expected to draw blue.
        host.Picker().SetDefaultColor(blue);
        host.Picker().SetColor(c.current);
        const Face face = DrawFace(host, c.state);
        if (c.swatch == CLR_NONE) {
            EXPECT_EQ(face.Count(red), 0);
            EXPECT_EQ(face.Count(blue), 0);
            // The arrow is drawn in the grey-text colour, not black.
            EXPECT_GT(face.Count(::GetSysColor(COLOR_GRAYTEXT)), 0);
            EXPECT_EQ(face.Count(RGB(0, 0, 0)), 0);
        } else {
            // At least 41 pixels of the swatch colour are required, so a filled area must be drawn
            // rather than just any pixel of that colour.
            EXPECT_GT(face.Count(c.swatch), 40);
            EXPECT_GT(face.Count(RGB(0, 0, 0)), 0);  // swatch frame and arrow
        }
    }
}

TEST(ColorButton, PressedClassicFaceMovesOnePixel) {
    PickerHost host;
    // The classic look: visual styles off while the faces are drawn.
    struct ClassicLook {
        // Remembers whether themes were on, so the destructor turns them back on only when the
        // constructor turned them off.
        BOOL wasActive = ::IsThemeActive();
        ClassicLook() { if (wasActive) ::EnableTheming(FALSE); }
        ~ClassicLook() { if (wasActive) ::EnableTheming(TRUE); }
    } classic;
    ::SendMessageW(host.Button(), WM_THEMECHANGED, 0, 0);
    host.Picker().SetColor(RGB(255, 0, 0));
    const POINT up = DrawFace(host, 0).First(RGB(255, 0, 0));
    const POINT down = DrawFace(host, ODS_SELECTED).First(RGB(255, 0, 0));
    // A fatal assert: when no red pixel is drawn, First returns (-1, -1), and the test stops
    // before comparing offsets from that point.
    ASSERT_GE(up.x, 0);
    // The pressed classic face is shifted one pixel right and one down: if up is (10, 5), down
    // must be (11, 6).
    EXPECT_EQ(down.x, up.x + 1);
    EXPECT_EQ(down.y, up.y + 1);
}
