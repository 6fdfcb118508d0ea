/*
 * Converts each COLORREF through ColorrefToArgb from the bar settings, then stores the result in
 * its matching ARGB colour field.
 */
#include "model/TooltipSettings.h"

#include "model/BarSettings.h"

void TooltipSettings::SetFrameColor(COLORREF color) noexcept { FrameColor = ColorrefToArgb(color); }

void TooltipSettings::SetFillColor(COLORREF color) noexcept { FillColor = ColorrefToArgb(color); }

void TooltipSettings::SetTextColor(COLORREF color) noexcept { TextColor = ColorrefToArgb(color); }
