/*
 * Checks the color and integer text conversions: colors as "#" followed by exactly six hex digits,
 * and integers as whole decimal numbers within int range.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "TextConversions.h"

using namespace powerdusk;

TEST(TextConversions, ColorToHtmlWritesRedGreenBlue) {
    EXPECT_EQ(ColorToHtml(RGB(0, 0, 0)), L"#000000");
    EXPECT_EQ(ColorToHtml(RGB(255, 0, 0)), L"#FF0000");
    // RGB keeps red in the low byte, yet the text puts red first: RGB(0x12, 0x34, 0xAB) reads
    // #1234AB.
    EXPECT_EQ(ColorToHtml(RGB(0x12, 0x34, 0xAB)), L"#1234AB");
}

TEST(TextConversions, HtmlToColorReadsHashAndSixHexDigitsOnly) {
    struct Case {
        const wchar_t* text;
        bool ok;
        COLORREF color;
    };
    const Case cases[] = {
        {L"#FF0000", true, RGB(255, 0, 0)},
        {L"#00ff00", true, RGB(0, 255, 0)},
        {L"#1234AB", true, RGB(0x12, 0x34, 0xAB)},
        // "#" and exactly six hexadecimal digits, nothing else.
        {L"#1234ABCD", false, 0},
        {L"#1234567", false, 0},
        {L"#FF", false, 0},
        {L"#12345", false, 0},
        {L"FF0000", false, 0},
        {L"xFF0000", false, 0},
        {L"", false, 0},
        {L"#", false, 0},
        {L"#GG0000", false, 0},
        {L"#-10000", false, 0},
        {L"# 12345", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Preset to a value no case expects; it is compared only on success, so failing cases may
        // leave it changed or not.
        COLORREF color = 0xDEADBEEF;
        EXPECT_EQ(HtmlToColor(c.text, color), c.ok);
        if (c.ok) {
            EXPECT_EQ(color, c.color);
        }
    }
}

TEST(TextConversions, StrictIntegersAreWholeNumbersOnly) {
    struct Case {
        const wchar_t* text;
        bool ok;
        int value;
    };
    // One past the int maximum fails, as do hexadecimal and fractional text, while a leading plus
    // is accepted.
    const Case cases[] = {
        {L"0", true, 0},          {L"500", true, 500},       {L"-7", true, -7},
        {L"+12", true, 12},       {L"2147483647", true, 2147483647},
        {L"-2147483648", true, -2147483647 - 1},
        {L"2147483648", false, 0}, {L"", false, 0},          {L"-", false, 0},
        {L"12a", false, 0},       {L"1.5", false, 0},        {L"0x10", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int value = 99;
        EXPECT_EQ(ParseStrictInteger(c.text, value), c.ok);
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
    }
}
