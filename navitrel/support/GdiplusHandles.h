// RAII owners for GDI+ objects of the flat API (gdiplus.dll).
#pragma once

#include <windows.h>
#include <gdiplus.h>

#include "support/Handles.h"

namespace handle_traits {
struct GdiplusBitmap {
    using Handle = Gdiplus::GpBitmap*;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle h) { Gdiplus::DllExports::GdipDisposeImage(h); }
};
struct GdiplusGraphics {
    using Handle = Gdiplus::GpGraphics*;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle h) { Gdiplus::DllExports::GdipDeleteGraphics(h); }
};
// The token of one GdiplusStartup, ended with GdiplusShutdown.
struct GdiplusToken {
    using Handle = ULONG_PTR;
    static Handle Invalid() { return 0; }
    static void Close(Handle h) { Gdiplus::GdiplusShutdown(h); }
};
}  // namespace handle_traits

using UniqueGpBitmap = UniqueHandle<handle_traits::GdiplusBitmap>;
using UniqueGpGraphics = UniqueHandle<handle_traits::GdiplusGraphics>;
using UniqueGdiplusToken = UniqueHandle<handle_traits::GdiplusToken>;

// The pixels of a GDI+ bitmap locked for one scope (GdipBitmapLockBits), unlocked
// at scope end.
class BitmapBitsLock {
public:
    BitmapBitsLock(Gdiplus::GpBitmap* bitmap, const Gdiplus::GpRect& area, UINT lockMode,
                   Gdiplus::PixelFormat format) noexcept
        : bitmap_(bitmap) {
        locked_ = bitmap && Gdiplus::DllExports::GdipBitmapLockBits(
                                bitmap, &area, lockMode, format, &data_) == Gdiplus::Ok;
    }
    BitmapBitsLock(const BitmapBitsLock&) = delete;
    BitmapBitsLock& operator=(const BitmapBitsLock&) = delete;
    ~BitmapBitsLock() {
        if (locked_) Gdiplus::DllExports::GdipBitmapUnlockBits(bitmap_, &data_);
    }

    bool Locked() const noexcept { return locked_; }
    UINT Width() const noexcept { return data_.Width; }
    UINT Height() const noexcept { return data_.Height; }
    // Row y of a 32-bit-per-pixel lock; rows advance by the lock's own stride.
    UINT32* Row32(UINT y) const noexcept {
        return reinterpret_cast<UINT32*>(static_cast<BYTE*>(data_.Scan0) +
                                         static_cast<INT_PTR>(y) * data_.Stride);
    }
    const Gdiplus::BitmapData& Data() const noexcept { return data_; }

private:
    Gdiplus::GpBitmap* bitmap_;
    Gdiplus::BitmapData data_{};
    bool locked_ = false;
};
