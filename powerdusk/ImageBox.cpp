/*
 * Registers a window class once and creates a child window whose procedure finds its ImageBox
 * through the window's user data, set at WM_NCCREATE from the creation parameter. The ImageBox
 * paints its Picture on each WM_PAINT and invalidates the window whenever the picture changes.
 */
#include "ImageBox.h"

#include "HandleOwners.h"

namespace powerdusk {

bool ImageBox::RegisterClassOnce(HINSTANCE instance) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    // A class already registered by an earlier Create counts as success, so registration is not
    // tried a second time.
    if (::GetClassInfoExW(instance, kClassName, &existing)) return true;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    return ::RegisterClassExW(&windowClass) != 0;
}

bool ImageBox::Create(HWND parent, HINSTANCE instance, int id, const RECT& bounds) {
    if (!RegisterClassOnce(instance)) return false;
    ::CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, bounds.left,
                      bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, parent,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, this);
    // WindowProc sets hwnd_ during WM_NCCREATE, so it is non-null only when creation got that far
    // and the window was not destroyed again.
    return hwnd_ != nullptr;
}

Picture::LoadResult ImageBox::LoadPicture(const std::wstring& path) {
    Picture::LoadResult result = picture_.Load(path);
    if (result == Picture::LoadResult::Loaded && hwnd_) ::InvalidateRect(hwnd_, nullptr, TRUE);
    return result;
}

void ImageBox::ClearPicture() {
    picture_.Clear();
    if (hwnd_) ::InvalidateRect(hwnd_, nullptr, TRUE);
}

void ImageBox::Paint() {
    PaintScope paint(hwnd_);
    picture_.Draw(paint.Dc());
}

LRESULT CALLBACK ImageBox::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* self = static_cast<ImageBox*>(create->lpCreateParams);
        self->hwnd_ = hwnd;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    // Messages that arrive before WM_NCCREATE find no user data and go to DefWindowProcW.
    auto* self = reinterpret_cast<ImageBox*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self && message == WM_PAINT) {
        self->Paint();
        return 0;
    }
    if (self && message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace powerdusk
