// Integers and colours as the configuration file writes them.
#pragma once

#include <windows.h>

#include <string>

namespace powerdusk {

// Whole numbers: an optional sign and decimal digits, nothing else, within the
// range of int. On success stores the number in value and returns true.
bool ParseStrictInteger(const std::wstring& text, int& value);

// "#RRGGBB" for an RGB colour value (red in the low byte).
std::wstring ColorToHtml(COLORREF color);

// The colour of a "#RRGGBB" text: "#" and exactly six hexadecimal digits, read as
// the pairs red, green, blue. False for any other text.
bool HtmlToColor(const std::wstring& text, COLORREF& color);

}  // namespace powerdusk
