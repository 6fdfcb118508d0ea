// Image1: a child window showing one picture at its own size in its top-left corner.
#pragma once

#include <windows.h>

#include <string>

#include "Picture.h"

namespace powerdusk {

class ImageBox {
public:
    static constexpr const wchar_t* kClassName = L"TImage";

    ImageBox() = default;
    ImageBox(const ImageBox&) = delete;
    ImageBox& operator=(const ImageBox&) = delete;

    bool Create(HWND parent, HINSTANCE instance, int id, const RECT& bounds);
    HWND Handle() const noexcept { return hwnd_; }

    Picture::LoadResult LoadPicture(const std::wstring& path);
    void ClearPicture();
    const Picture& CurrentPicture() const noexcept { return picture_; }

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static bool RegisterClassOnce(HINSTANCE instance);
    void Paint();

    HWND hwnd_ = nullptr;
    Picture picture_;
};

}  // namespace powerdusk
