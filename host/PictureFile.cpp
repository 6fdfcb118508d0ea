/*
 * Writes a picture file by filling a 32-bit ARGB GDI+ bitmap from a per-pixel callback and saving
 * it with the installed encoder whose MIME type matches.
 */
#include "PictureFile.h"

#include <vector>

#include "support/GdiplusHandles.h"

namespace host {

namespace {

namespace gdip = Gdiplus::DllExports;

bool FindEncoder(const wchar_t* mimeType, CLSID* encoder) {
    UINT count = 0;
    UINT bytes = 0;
    // The first call gives the encoder count and the byte size of their descriptions; the
    // descriptions' strings live in the same buffer.
    if (gdip::GdipGetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || bytes == 0) return false;
    std::vector<BYTE> buffer(bytes);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (gdip::GdipGetImageEncoders(count, bytes, codecs) != Gdiplus::Ok) return false;
    for (UINT i = 0; i < count; ++i) {
        // MIME types are compared without regard to case, and no match returns false.
        if (::lstrcmpiW(codecs[i].MimeType, mimeType) == 0) {
            *encoder = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

}  // namespace

bool WritePictureFile(const std::wstring& path, const wchar_t* mimeType, int width, int height,
                      const std::function<uint32_t(int x, int y)>& argbAt) {
    CLSID encoder{};
    if (!FindEncoder(mimeType, &encoder)) return false;
    UniqueGpBitmap picture;
    // A stride of 0 with no scan buffer lets GDI+ allocate the pixels itself.
    if (gdip::GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, picture.Put()) !=
        Gdiplus::Ok) {
        return false;
    }
    {
        // The inner block ends the write lock before the bitmap is encoded.
        BitmapBitsLock pixels(picture.Get(), Gdiplus::GpRect(0, 0, width, height), Gdiplus::ImageLockModeWrite,
                              PixelFormat32bppARGB);
        if (!pixels.Locked()) return false;
        for (int y = 0; y < height; ++y) {
            UINT32* row = pixels.Row32(static_cast<UINT>(y));
            for (int x = 0; x < width; ++x) row[x] = argbAt(x, y);
        }
    }
    return gdip::GdipSaveImageToFile(picture.Get(), path.c_str(), &encoder, nullptr) == Gdiplus::Ok;
}

}  // namespace host
