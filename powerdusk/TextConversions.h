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

// The colour of a "#RRGGBB" text. The first character is dropped; the next six
// are read as three hexadecimal pairs red, green, blue (a shorter text gives
// fewer pairs, the last pairs first). False when the pairs are not hexadecimal.
bool HtmlToColor(const std::wstring& text, COLORREF& color);

}  // namespace powerdusk
