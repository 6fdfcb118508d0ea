#include "bar/TooltipWindow.h"

#include "persist/BarSettings.h"

void TooltipWindow::SetFrameColor(COLORREF color) noexcept { FrameColor = ColorrefToArgb(color); }

void TooltipWindow::SetFillColor(COLORREF color) noexcept { FillColor = ColorrefToArgb(color); }

void TooltipWindow::SetTextColor(COLORREF color) noexcept { TextColor = ColorrefToArgb(color); }
