// What the options sheet and its pages need from the bar they set up. The band
// implements it; the pages change the settings it hands out in place and ask
// it for what only the bar and its host frame can do.
#pragma once

#include <windows.h>

class BarSettings;
class TooltipSettings;

class OptionsBar {
public:
    // The bar's live settings (all but the tooltip group) and its tooltip's.
    virtual BarSettings& Settings() noexcept = 0;
    virtual TooltipSettings& TooltipOptions() noexcept = 0;
    // The bar's list window; null when the bar has none.
    virtual HWND BarListWindow() const noexcept = 0;

    // Gives every row its height from the settings and shows the vertical
    // scroll bar only when the rows do not fit, then repaints the bar.
    virtual void RelayoutBar() noexcept = 0;

    // The window frame in the bar window's extended style: 0 none,
    // 1 WS_EX_DLGMODALFRAME, 2 WS_EX_CLIENTEDGE.
    virtual int GetFrameStyle() const noexcept = 0;
    virtual void SetFrameStyle(int value) noexcept = 0;

    // The host frame: whether its title area is hidden now, hiding or showing
    // it, and its close button.
    virtual BOOL TitleHidden() const noexcept = 0;
    virtual void ApplyTitleBarMode(BOOL hide) noexcept = 0;
    virtual BOOL ShowCloseButton(BOOL show, BOOL store) noexcept = 0;
    virtual BOOL IsCloseButtonShown() noexcept = 0;

    // Whether the bar opens by itself in every Explorer window, and its writer.
    virtual BOOL ReadDefaultLoad() noexcept = 0;
    virtual void WriteDefaultLoad(BOOL load) noexcept = 0;

    // Writes the settings file from what the bar holds now.
    virtual void SaveSettingsFile() noexcept = 0;

    // Repaints the bar's list window at once (erasing its background).
    void RepaintBar() noexcept {
        if (HWND list = BarListWindow()) {
            ::InvalidateRect(list, nullptr, TRUE);
            ::UpdateWindow(list);
        }
    }

protected:
    ~OptionsBar() = default;
};
