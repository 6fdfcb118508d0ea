// The bar's own tooltip. For now it holds the tooltip settings only.
#pragma once

#include <windows.h>

#include "model/TooltipSettings.h"

class TooltipWindow : public TooltipSettings {
public:
    TooltipWindow() noexcept = default;
    TooltipWindow(const TooltipWindow&) = delete;
    TooltipWindow& operator=(const TooltipWindow&) = delete;
};
