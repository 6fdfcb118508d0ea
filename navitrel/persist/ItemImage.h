// Custom pictures of shortcut items: a picture file turned, once, into a 32-bit
// bitmap with premultiplied alpha at the picture's own size (at most 256 pixels), ready for AlphaBlend
// with AC_SRC_ALPHA. Painting only blends and scales the stored bitmap.
//
// Everything here needs GDI+ to be started (the band object does that).
#pragma once

#include <windows.h>

#include "support/GdiplusHandles.h"
#include "support/Handles.h"

// The largest edge of a stored picture: the largest image box the bar draws.
constexpr int kMaxItemImageEdge = 256;

// Edge of the bitmap made from an icon file (".ico") for an item.
constexpr int kItemIconFileSize = 128;

// The item's picture for the file at path: an icon file (extension ".ico" in any
// case) at kItemIconFileSize square, any other file GDI+ decodes (with its embedded
// colour management) at its own size, or scaled down once (aspect kept) to at most
// kMaxItemImageEdge on its longer side. None when the file gives no picture.
UniqueHBitmap LoadItemImage(const wchar_t* path);

// An icon file as a 32-bit alpha bitmap of width x height: the system picks the
// icon image that suits the size best and scales it. None when the file is no icon.
UniqueHBitmap LoadIconFileBitmap(int width, int height, const wchar_t* path);

// An icon as a GDI+ bitmap in PixelFormat32bppARGB, or none. On a 32-bit screen the
// icon's colour bits are taken with their own alpha, and an icon without alpha is
// made opaque where its AND mask is black (transparent where white); width and
// height are used only when the icon does not report its size. On other screens
// GDI+ converts the icon at its own size.
UniqueGpBitmap IconToAlphaBitmap(HICON icon, int width, int height);

// The same for a screen of the given colour depth (bits per pixel).
UniqueGpBitmap IconToAlphaBitmap(HICON icon, int width, int height, int screenBitsPerPixel);
