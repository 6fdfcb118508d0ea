// The tooltip group of the settings, held by the tooltip window.
#include <gtest/gtest.h>

#include "model/TooltipSettings.h"

TEST(TooltipSettings, DefaultsAndOpaqueColourSetters) {
    TooltipSettings tooltip;
    EXPECT_EQ(tooltip.Enabled, 1);
    EXPECT_EQ(tooltip.FrameColor, 0xFF000000u);
    EXPECT_EQ(tooltip.FillColor, 0xFFFFFFFFu);
    EXPECT_EQ(tooltip.TextColor, 0xFF000000u);
    EXPECT_EQ(tooltip.RoundRect, 1);
    EXPECT_EQ(tooltip.FramedRect, 1);
    EXPECT_EQ(tooltip.HoverTime, 200u);
    EXPECT_EQ(tooltip.Opacity, 100u);
    EXPECT_EQ(tooltip.FadeSpeed, 0u);

    // Red 0, green 128, blue 255 keeps its colour and becomes opaque.
    tooltip.SetFrameColor(RGB(0, 128, 255));
    tooltip.SetFillColor(0x00336699);
    tooltip.SetTextColor(RGB(255, 255, 255));
    EXPECT_EQ(tooltip.FrameColor, 0xFF0080FFu);
    EXPECT_EQ(tooltip.FillColor, 0xFF996633u);
    EXPECT_EQ(tooltip.TextColor, 0xFFFFFFFFu);
}
