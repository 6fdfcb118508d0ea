// Icons turned into 32-bit ARGB GDI+ bitmaps: on a 32-bit screen from the icon's
// colour bits and AND mask, on other screens through GDI+'s own icon conversion.
#include <gtest/gtest.h>

#include <windows.h>

#include "ItemImageFiles.h"
#include "persist/ItemImage.h"

namespace {

class IconToAlpha : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(gdiplus_.Started()); }

    // The icon of a file written from image, loaded at its own size.
    UniqueHIcon LoadIcon(const IconImage& image) {
        const std::wstring path = folder_.Path(L"icon.ico");
        if (!WriteIconFile(path, image)) return UniqueHIcon();
        return UniqueHIcon(static_cast<HICON>(::LoadImageW(
            nullptr, path.c_str(), IMAGE_ICON, image.width, image.height, LR_LOADFROMFILE)));
    }

    GdiplusSession gdiplus_;
    ScratchFolder folder_;
};

// Alpha of each quadrant's centre; colours are checked where the pixel is opaque.
void ExpectQuadrants(const BitmapPixels& picture, const uint32_t (&expected)[4]) {
    for (int q = 0; q < 4; ++q) {
        SCOPED_TRACE(testing::Message() << "quadrant " << q);
        const POINT centre = QuadrantCentre(q, picture.width);
        const uint32_t actual = picture.At(centre.x, centre.y);
        EXPECT_EQ(AlphaOf(actual), AlphaOf(expected[q])) << std::hex << actual;
        if (AlphaOf(expected[q]) != 0) {
            EXPECT_NEAR(RedOf(actual), RedOf(expected[q]), 1) << std::hex << actual;
            EXPECT_NEAR(GreenOf(actual), GreenOf(expected[q]), 1) << std::hex << actual;
            EXPECT_NEAR(BlueOf(actual), BlueOf(expected[q]), 1) << std::hex << actual;
        }
    }
}

TEST_F(IconToAlpha, BothScreenDepthsGiveTheIconAtItsOwnSize) {
    struct Case {
        const char* what;
        IconImage icon;
        uint32_t expected[4];  // ARGB, not premultiplied
    };
    const Case cases[] = {
        {"32-bit icon", QuadrantIcon(32, kAlphaQuadrants),
         {0xFFFF0000, 0x8000FF00, 0x00000000, 0x400000FF}},
        {"4-bit icon", QuadrantIcon(4, kPaletteQuadrants, kSixteenColours),
         {0xFFFF0000, 0xFF000000, 0x00000000, 0x00000000}},
    };
    const int depths[] = {32, 24, 16};
    for (const Case& c : cases) {
        UniqueHIcon icon = LoadIcon(c.icon);
        ASSERT_TRUE(icon) << c.what;
        for (int depth : depths) {
            SCOPED_TRACE(testing::Message() << c.what << " on a " << depth << "-bit screen");
            // The requested size counts only for an icon that reports none.
            UniqueGpBitmap bitmap = IconToAlphaBitmap(icon.Get(), 128, 128, depth);
            ASSERT_TRUE(bitmap);
            const BitmapPixels picture = ReadPixels(bitmap.Get());
            EXPECT_EQ(picture.pixelFormat, PixelFormat32bppARGB);
            EXPECT_EQ(picture.width, kQuadrantIconSize);
            EXPECT_EQ(picture.height, kQuadrantIconSize);
            ExpectQuadrants(picture, c.expected);
        }
    }
}

TEST_F(IconToAlpha, NoIconGivesNone) {
    EXPECT_FALSE(IconToAlphaBitmap(nullptr, 32, 32));
    EXPECT_FALSE(IconToAlphaBitmap(nullptr, 32, 32, 32));
    EXPECT_FALSE(IconToAlphaBitmap(nullptr, 32, 32, 24));
}

// A black-and-white icon has no colour bitmap and a mask of twice its height
// (AND over XOR): its picture is the icon's size, black or white where the AND
// mask is black, transparent where it is white.
TEST_F(IconToAlpha, BlackAndWhiteIconGivesItsOwnColoursAndSize) {
    const std::vector<RGBQUAD> twoColours = {{0, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0}};
    const Quadrant quadrants[4] = {{1, false}, {0, false}, {0, true}, {1, true}};
    UniqueHIcon icon = LoadIcon(QuadrantIcon(1, quadrants, twoColours));
    ASSERT_TRUE(icon);
    UniqueGpBitmap bitmap = IconToAlphaBitmap(icon.Get(), 128, 128, 32);
    ASSERT_TRUE(bitmap);
    const BitmapPixels picture = ReadPixels(bitmap.Get());
    EXPECT_EQ(picture.width, kQuadrantIconSize);
    EXPECT_EQ(picture.height, kQuadrantIconSize);
    ExpectQuadrants(picture, {0xFFFFFFFF, 0xFF000000, 0x00000000, 0x00000000});
}

}  // namespace
