// Item pictures from files: icon files through the icon loader at a fixed size,
// everything else through GDI+ at the picture's own size; always a 32-bit bitmap
// with premultiplied alpha, or none.
#include <gtest/gtest.h>

#include <windows.h>

#include "ItemImageFiles.h"
#include "persist/ItemImage.h"

namespace {

// The test icons as the premultiplied bitmap gives them back.
const uint32_t kAlphaQuadrantsPremultiplied[4] = {0xFFFF0000, 0x80008000, 0x00000000, 0x40000040};
// Premultiplying scales each colour channel by alpha / 255. The half-transparent green 0x8000FF00
// gives 0xFF * 0x80 / 0xFF = 0x80 green, so 0x80008000, and the quarter-opaque blue 0x400000FF
// gives 0x40000040. In the 4-bit icon the two opaque quadrants stay as they are, and the two under
// a white mask drop to zero.
const uint32_t kPaletteQuadrantsPremultiplied[4] = {0xFFFF0000, 0xFF000000, 0x00000000, 0x00000000};

// Alpha must match exactly, while each colour channel may be off by 1 to allow for rounding in
// premultiplying and scaling. The trace names the quadrant or pixel in any failure.
void ExpectPixelNear(uint32_t actual, uint32_t expected, const char* where) {
    SCOPED_TRACE(where);
    EXPECT_EQ(AlphaOf(actual), AlphaOf(expected)) << std::hex << actual;
    EXPECT_NEAR(RedOf(actual), RedOf(expected), 1) << std::hex << actual;
    EXPECT_NEAR(GreenOf(actual), GreenOf(expected), 1) << std::hex << actual;
    EXPECT_NEAR(BlueOf(actual), BlueOf(expected), 1) << std::hex << actual;
}

// Only the centre of each quadrant is sampled, and picture.width serves as the edge for both axes,
// so the picture is taken to be square. Pixels near the quadrant borders may blend when the icon
// is scaled, so they are not checked.
void ExpectQuadrants(const BitmapPixels& picture, const uint32_t (&expected)[4]) {
    static const char* const kNames[4] = {"top left", "top right", "bottom left", "bottom right"};
    for (int q = 0; q < 4; ++q) {
        const POINT centre = QuadrantCentre(q, picture.width);
        ExpectPixelNear(picture.At(centre.x, centre.y), expected[q], kNames[q]);
    }
}

// SetUp asserts that GDI+ started, so no test loads a picture without it. Each test writes its
// files into a ScratchFolder of its own.
class ItemImage : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(gdiplus_.Started()); }

    GdiplusSession gdiplus_;
    ScratchFolder folder_;
};

// The icon is 32 pixels, but LoadItemImage must give it at kItemIconFileSize whatever the letter
// case of the extension. The premultiplied values at the quadrant centres show that partial alpha
// survives the scaling.
TEST_F(ItemImage, IconFileInAnyCaseBecomes128SquareWithItsAlpha) {
    const wchar_t* const names[] = {L"upper.ICO", L"lower.ico", L"mixed.Ico"};
    for (const wchar_t* name : names) {
        SCOPED_TRACE(testing::Message() << name);
        const std::wstring path = folder_.Path(name);
        ASSERT_TRUE(WriteIconFile(path, QuadrantIcon(32, kAlphaQuadrants)));

        UniqueHBitmap image = LoadItemImage(path.c_str());
        ASSERT_TRUE(image);
        const BitmapPixels picture = ReadPixels(image.Get());
        EXPECT_EQ(picture.width, kItemIconFileSize);
        EXPECT_EQ(picture.height, kItemIconFileSize);
        EXPECT_EQ(picture.bitsPerPixel, 32);
        ExpectQuadrants(picture, kAlphaQuadrantsPremultiplied);
    }
}

TEST_F(ItemImage, IconFileAtRequestedSizesKeepsPartialAlphaOrFollowsTheMask) {
    struct Case {
        const char* what;
        IconImage icon;
        const uint32_t (&expected)[4];
    };
    const Case cases[] = {
        {"32-bit icon", QuadrantIcon(32, kAlphaQuadrants), kAlphaQuadrantsPremultiplied},
        {"4-bit icon", QuadrantIcon(4, kPaletteQuadrants, kSixteenColours), kPaletteQuadrantsPremultiplied},
    };
    // The icon's own size, kItemIconFileSize, and 256, which scales the 32-pixel icon up eight
    // times. Each quadrant centre still lies inside a solid block.
    const int sizes[] = {kQuadrantIconSize, kItemIconFileSize, 256};
    const std::wstring path = folder_.Path(L"picture.ico");
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteIconFile(path, c.icon));
        for (int size : sizes) {
            SCOPED_TRACE(testing::Message() << c.what << " at " << size);
            UniqueHBitmap image = LoadIconFileBitmap(size, size, path.c_str());
            ASSERT_TRUE(image);
            const BitmapPixels picture = ReadPixels(image.Get());
            EXPECT_EQ(picture.width, size);
            EXPECT_EQ(picture.height, size);
            EXPECT_EQ(picture.bitsPerPixel, 32);
            ExpectQuadrants(picture, c.expected);
        }
    }
}

// A missing file, text under a picture name, a file that starts like a PNG but holds nothing more,
// and an empty file must each give an empty handle.
TEST_F(ItemImage, FilesThatGiveNoPictureGiveNone) {
    ASSERT_TRUE(WriteTextFile(folder_.Path(L"notes.txt"), "not a picture\r\n"));
    ASSERT_TRUE(WriteTextFile(folder_.Path(L"fake.ico"), "not an icon either\r\n"));
    ASSERT_TRUE(WriteTextFile(folder_.Path(L"fake.png"), "\x89PNG but nothing after\r\n"));
    ASSERT_TRUE(WriteTextFile(folder_.Path(L"empty.bmp"), ""));
    const wchar_t* const names[] = {L"missing.png", L"missing.ico", L"notes.txt",
                                    L"fake.ico",    L"fake.png",    L"empty.bmp"};
    for (const wchar_t* name : names) {
        SCOPED_TRACE(testing::Message() << name);
        EXPECT_FALSE(LoadItemImage(folder_.Path(name).c_str()));
    }
    // The icon route is also checked on its own, against a file that is not an icon and a missing
    // one.
    EXPECT_FALSE(LoadIconFileBitmap(256, 256, folder_.Path(L"fake.ico").c_str()));
    EXPECT_FALSE(LoadIconFileBitmap(256, 256, folder_.Path(L"missing.ico").c_str()));
}

// A 5 x 3 GIF of one colour, made by an image tool: the GIF encoder of GDI+ here
// writes only indexed pictures.
const unsigned char kSmallGif[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x05, 0x00, 0x03, 0x00, 0xf0, 0x00, 0x00, 0xc0, 0x40,
    0x20, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00,
    0x00, 0x00, 0x05, 0x00, 0x03, 0x00, 0x00, 0x02, 0x03, 0x84, 0x8f, 0x59, 0x00, 0x3b};

TEST_F(ItemImage, OtherFormatsKeepTheirOwnSize) {
    struct Case {
        const wchar_t* name;
        const wchar_t* mimeType;  // encoded by GDI+; none: the GIF above
        int width;
        int height;
        // Zero in both fields means the picture's own size. The cases that set them give the size
        // after shrinking into the 256-pixel box: 1000 x 800 gives 800 * 256 / 1000 = 204.8, kept
        // as 205, and 1000 x 3 gives 0.768, kept as 1.
        int keptWidth = 0;  // 0: kept at its own size
        int keptHeight = 0;
    };
    const Case cases[] = {
        // Larger than the largest image box: kept at 256 pixels, aspect kept.
        {L"large.jpg", L"image/jpeg", 1000, 800, 256, 205},
        {L"tall.png", L"image/png", 800, 1000, 205, 256},
        {L"thin.png", L"image/png", 1000, 3, 256, 1},  // never less than a pixel
        {L"edge.png", L"image/png", 256, 256},         // at the largest box already
        {L"wide-edge.png", L"image/png", 256, 40},
        {L"photo.JPEG", L"image/jpeg", 9, 7},
        {L"small.png", L"image/png", 7, 5},
        {L"small.bmp", L"image/bmp", 6, 9},
        {L"small.gif", nullptr, 5, 3},
        {L"small.tif", L"image/tiff", 4, 6},
        {L"png-named.dat", L"image/png", 3, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name);
        const std::wstring path = folder_.Path(c.name);
        if (c.mimeType) {
            // GDI+ encodes an all-opaque picture, with odd columns in one colour and even columns
            // in another.
            ASSERT_TRUE(WritePictureFile(path, c.mimeType, c.width, c.height,
                                         [](int x, int) { return x % 2 ? 0xFF2040C0u : 0xFFC04020u; }));
        } else {
            ASSERT_TRUE(WriteFileBytes(path, kSmallGif, sizeof(kSmallGif)));
        }
        UniqueHBitmap image = LoadItemImage(path.c_str());
        ASSERT_TRUE(image);
        const BitmapPixels picture = ReadPixels(image.Get());
        const int width = c.keptWidth ? c.keptWidth : c.width;
        const int height = c.keptHeight ? c.keptHeight : c.height;
        // ASSERT rather than EXPECT, because a wrong size would make the At calls below read
        // outside the pixel vector.
        ASSERT_EQ(picture.width, width);
        ASSERT_EQ(picture.height, height);
        EXPECT_EQ(picture.bitsPerPixel, 32);
        // Opposite corners must come back fully opaque in every format, including JPEG and BMP,
        // which store no alpha.
        EXPECT_EQ(AlphaOf(picture.At(0, 0)), 0xFFu);
        EXPECT_EQ(AlphaOf(picture.At(width - 1, height - 1)), 0xFFu);
    }
}

// A 16 x 16 opaque blue PNG with a transparent 8 x 8 hole (whose colour bits are
// not black) and a half-transparent red top row.
uint32_t PngWithHoleAt(int x, int y) {
    // The hole covers x and y from 4 to 11, so (8, 8) lies inside it. Row 0 lies above the hole,
    // and every other pixel is opaque blue.
    if (x >= 4 && x < 12 && y >= 4 && y < 12) return 0x00FF00FF;
    if (y == 0) return 0x80FF0000;
    return 0xFF0000FF;
}

TEST_F(ItemImage, PngKeepsItsTransparentHoleAndIsPremultiplied) {
    const std::wstring path = folder_.Path(L"hole.png");
    ASSERT_TRUE(WritePictureFile(path, L"image/png", 16, 16, PngWithHoleAt));
    UniqueHBitmap image = LoadItemImage(path.c_str());
    ASSERT_TRUE(image);
    const BitmapPixels picture = ReadPixels(image.Get());
    ASSERT_EQ(picture.width, 16);
    ASSERT_EQ(picture.height, 16);
    // A transparent pixel must come back as all zeros even though its source colour bits are not,
    // because premultiplying by alpha 0 clears them.
    EXPECT_EQ(picture.At(8, 8), 0x00000000u);
    EXPECT_EQ(picture.At(2, 8), 0xFF0000FFu);
    // Red 0xFF at alpha 0x80 premultiplies to 0xFF * 0x80 / 0xFF = 0x80.
    ExpectPixelNear(picture.At(8, 0), 0x80800000, "half-transparent red");

    // Blended at its own size onto any background, the hole shows that background.
    const COLORREF backgrounds[] = {RGB(0x11, 0x22, 0x33), RGB(0xF0, 0xE0, 0xD0)};
    // The picture stays selected into its memory DC for the whole loop. Each background gets a
    // fresh 16 x 16 bitmap, compatible with the screen and filled with that colour.
    WindowDc screen(nullptr);
    UniqueMemoryDc pictureDc(::CreateCompatibleDC(screen.Get()));
    SelectScope pictureSelected(pictureDc.Get(), image.Get());
    for (COLORREF background : backgrounds) {
        UniqueMemoryDc rowDc(::CreateCompatibleDC(screen.Get()));
        UniqueHBitmap row(::CreateCompatibleBitmap(screen.Get(), 16, 16));
        SelectScope rowSelected(rowDc.Get(), row.Get());
        UniqueHBrush brush(::CreateSolidBrush(background));
        const RECT all{0, 0, 16, 16};
        ::FillRect(rowDc.Get(), &all, brush.Get());
        // AC_SRC_ALPHA with a constant alpha of 255 blends by each source pixel's alpha and treats
        // the source as premultiplied, giving source + destination * (255 - alpha) / 255. The hole
        // (zero, alpha 0) therefore leaves the background unchanged, and the opaque blue at (2, 8)
        // replaces it.
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        ASSERT_TRUE(::AlphaBlend(rowDc.Get(), 0, 0, 16, 16, pictureDc.Get(), 0, 0, 16, 16, blend));
        EXPECT_EQ(::GetPixel(rowDc.Get(), 8, 8), background);
        EXPECT_EQ(::GetPixel(rowDc.Get(), 2, 8), RGB(0, 0, 0xFF));
    }
}

}  // namespace
