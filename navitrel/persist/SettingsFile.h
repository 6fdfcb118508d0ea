// The settings file "<application data>\Navitrel\Navitrel - Settings.xml":
// every bar setting as the decimal text of its number (the caption and the
// font name as plain text), one group element per settings group:
//
//   Navitrel / Settings / General, Items (with Font), Separator, ToolTips
//
// Reading also applies what lives outside the settings record: the item font
// is made again, the frame style goes to the bar window and, while the title
// bar is shown, the close-button choice goes to the host frame. Neither
// operation raises or reports anything.
#pragma once

#include <windows.h>
#include <functional>

#include "persist/UnreadableFile.h"

class BarSettings;
class SettingsText;
class TooltipSettings;

// The parts of one bar that the settings file reads and writes.
struct SettingsFileBar {
    HWND window = nullptr;             // the bar window
    BarSettings* settings = nullptr;   // everything but the tooltip group
    TooltipSettings* tooltip = nullptr;  // the tooltip group
    // The bar window's frame: 0 none, 1 modal frame, 2 client edge.
    std::function<int()> getFrameStyle;
    std::function<void(int value)> setFrameStyle;
    // Shows or hides the host frame's close button; with store it also becomes
    // the settings' CloseButtonMode.
    std::function<BOOL(BOOL show, BOOL store)> showCloseButton;
};

void SaveSettingsFile(const SettingsFileBar& bar) noexcept;
// A file that is there but does not parse (no document with Navitrel/Settings)
// is set aside and changes nothing; one that does not open (held by another
// program) is left alone (Unopened) and changes nothing either.
BarFileState LoadSettingsFile(const SettingsFileBar& bar) noexcept;
// The same with a file read before (SettingsText::Read, on any thread): what
// it holds goes to the bar; the state of that read.
BarFileState ApplySettingsText(SettingsText& text, const SettingsFileBar& bar) noexcept;

// Whether the settings file may be written at a close: see MayWriteBarFile.
bool MayWriteSettingsFile(HWND barWindow, BarFileState state, bool changed) noexcept;
