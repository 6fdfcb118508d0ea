// Small picture files made by the tests.
#pragma once

#include <windows.h>

#include <string>

namespace powerdusk_test {

// A 24-bit bitmap file of one colour.
std::string BitmapFileBytes(int width, int height, COLORREF color);
// An icon file with one 32-bit image of one opaque colour.
std::string IconFileBytes(int size, COLORREF color);
// Writes an enhanced metafile that fills width x height pixels with one colour.
bool WriteMetafile(const std::wstring& path, int width, int height, COLORREF color);
// The checked-in JPEG file: 12 x 10 pixels of blue.
std::wstring BlueJpegPath();

}  // namespace powerdusk_test
