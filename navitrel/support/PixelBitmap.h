// 32-bit top-down pixel bitmaps (DIB sections): their pixels can be read and
// written directly, and they copy to a display of any colour depth.
#pragma once

#include <windows.h>

#include "support/Handles.h"

// The description of width x height 32-bit pixels, top row first.
BITMAPINFO TopDownPixelInfo(int width, int height) noexcept;

// A new bitmap of width x height such pixels; bits, when given, receives its
// pixels (null when none could be made).
UniqueHBitmap NewPixelBitmap(int width, int height, void** bits = nullptr) noexcept;
