// A picture loaded from a file: a bitmap, an icon, a metafile or a JPEG image.
#pragma once

#include <windows.h>
#include <ocidl.h>

#include <string>

#include "HandleOwners.h"

namespace powerdusk {

class Picture {
public:
    enum class LoadResult { Loaded, UnknownFormat, CannotOpen, NotAPicture };

    // Formats are told by the file name's extension: .bmp, .ico, .wmf, .emf, .jpg
    // and .jpeg. On failure the picture held before stays.
    LoadResult Load(const std::wstring& path);
    void Clear() noexcept { picture_.Reset(); }
    bool Empty() const noexcept { return !picture_; }

    // Size in pixels on the screen.
    SIZE Size() const;

    // Draws the picture at its own size with its top-left corner at (0, 0).
    void Draw(HDC dc) const;

    // Whether path names a file of a format Load accepts.
    static bool KnownFormat(const std::wstring& path);

private:
    ComRef<IPicture> picture_;
};

}  // namespace powerdusk
