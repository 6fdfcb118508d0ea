/*
 * Loads a picture file with OleLoadPicture after reading it whole into memory, and draws it at the
 * screen size derived from its HIMETRIC dimensions. Load checks the extension, then the file, then
 * the contents, and returns the first failure it meets. On any failure the previous picture is
 * kept.
 */
#include "Picture.h"

#include <olectl.h>

namespace powerdusk {
namespace {

const int kHimetricPerInch = 2540;

// The file's contents in a stream of memory; an empty reference when it cannot be read.
ComRef<IStream> ReadFileToStream(const std::wstring& path, DWORD& size) {
    ComRef<IStream> stream;
    HANDLE opened = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return stream;
    UniqueKernelHandle file(opened);
    LARGE_INTEGER fileSize{};
    // Empty files are refused, and so are files over 0x7FFFFFFF bytes, whose size would not fit
    // the LONG that OleLoadPicture takes.
    if (!::GetFileSizeEx(file.Get(), &fileSize) || fileSize.QuadPart <= 0 ||
        fileSize.QuadPart > 0x7FFFFFFF)
        return stream;
    size = static_cast<DWORD>(fileSize.QuadPart);
    UniqueGlobal memory(::GlobalAlloc(GMEM_MOVEABLE, size));
    if (!memory) return stream;
    void* bytes = ::GlobalLock(memory.Get());
    DWORD read = 0;
    // A short read fails as well, so a partly read file is never handed on.
    BOOL ok = bytes && ::ReadFile(file.Get(), bytes, size, &read, nullptr) && read == size;
    if (bytes) ::GlobalUnlock(memory.Get());
    if (!ok) return stream;
    // The stream frees the memory when it is released.
    if (SUCCEEDED(::CreateStreamOnHGlobal(memory.Get(), TRUE, stream.Put()))) memory.Release();
    return stream;
}

int HimetricToPixels(long himetric, int pixelsPerInch) {
    // 2540 HIMETRIC units make one inch: 2540 at 96 pixels per inch gives 96 pixels.
    return ::MulDiv(static_cast<int>(himetric), pixelsPerInch, kHimetricPerInch);
}

}  // namespace

bool Picture::KnownFormat(const std::wstring& path) {
    static const wchar_t* const kExtensions[] = {L"bmp", L"ico", L"wmf", L"emf", L"jpg", L"jpeg"};
    // Separators are searched too, so a dot in a folder name, as in "C:\a.b\file", is not taken
    // for an extension.
    std::wstring::size_type dot = path.find_last_of(L".\\/");
    if (dot == std::wstring::npos || path[dot] != L'.') return false;
    std::wstring extension = path.substr(dot + 1);
    for (const wchar_t* known : kExtensions) {
        // Case is ignored, so "PHOTO.JPG" is accepted.
        if (::CompareStringOrdinal(extension.c_str(), -1, known, -1, TRUE) == CSTR_EQUAL)
            return true;
    }
    return false;
}

Picture::LoadResult Picture::Load(const std::wstring& path) {
    if (!KnownFormat(path)) return LoadResult::UnknownFormat;
    DWORD size = 0;
    ComRef<IStream> stream = ReadFileToStream(path, size);
    if (!stream) return LoadResult::CannotOpen;
    ComRef<IPicture> loaded;
    if (FAILED(::OleLoadPicture(stream.Get(), static_cast<LONG>(size), FALSE, IID_IPicture,
                                loaded.PutVoid())) ||
        !loaded)
        return LoadResult::NotAPicture;
    picture_ = std::move(loaded);
    return LoadResult::Loaded;
}

SIZE Picture::Size() const {
    SIZE size{0, 0};
    if (!picture_) return size;
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    picture_->get_Width(&width);
    picture_->get_Height(&height);
    WindowDc screen(nullptr);
    size.cx = HimetricToPixels(width, ::GetDeviceCaps(screen.Get(), LOGPIXELSX));
    size.cy = HimetricToPixels(height, ::GetDeviceCaps(screen.Get(), LOGPIXELSY));
    return size;
}

void Picture::Draw(HDC dc) const {
    if (!picture_) return;
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    picture_->get_Width(&width);
    picture_->get_Height(&height);
    // The destination is the screen pixel size, so the picture keeps its own size whatever the DC.
    SIZE pixels = Size();
    // The source rectangle runs bottom-up in HIMETRIC units.
    picture_->Render(dc, 0, 0, pixels.cx, pixels.cy, 0, height, width, -height, nullptr);
}

}  // namespace powerdusk
