#include "FormReadback.h"

#include "TForm1.h"

namespace powerdusk_test {
namespace {

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

RECT BoundsInParent(HWND control, HWND parent) {
    RECT r{};
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::wstring TextOf(HWND hwnd) {
    wchar_t text[260] = L"";
    ::GetWindowTextW(hwnd, text, 260);
    return text;
}

std::optional<FontView> FontOf(HWND control) {
    auto font = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
    LOGFONTW description{};
    if (!font || ::GetObjectW(font, sizeof(description), &description) != sizeof(description))
        return std::nullopt;
    return FontView{description.lfFaceName, description.lfHeight};
}

}  // namespace

// Pixels of one colour in a rectangle of the screen, copied out with BitBlt.
int CountScreenPixels(const RECT& screenRect, COLORREF colour) {
    int width = Width(screenRect);
    int height = Height(screenRect);
    if (width <= 0 || height <= 0) return 0;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    int count = 0;
    if (memory && bitmap && bits) {
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        ::BitBlt(memory, 0, 0, width, height, screen, screenRect.left, screenRect.top, SRCCOPY);
        ::GdiFlush();
        const auto* pixels = static_cast<const DWORD*>(bits);
        // DIB pixels are 0x00RRGGBB.
        DWORD wanted = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
        for (int i = 0; i < width * height; ++i)
            if ((pixels[i] & 0x00FFFFFF) == wanted) ++count;
        ::SelectObject(memory, old);
    }
    if (bitmap) ::DeleteObject(bitmap);
    if (memory) ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return count;
}

COLORREF ScreenPixel(HWND window, int x, int y) {
    POINT at{x, y};
    ::ClientToScreen(window, &at);
    HDC screen = ::GetDC(nullptr);
    COLORREF colour = ::GetPixel(screen, at.x, at.y);
    ::ReleaseDC(nullptr, screen);
    return colour;
}

FormView ReadForm(HWND form, bool sameProcess) {
    using powerdusk::TForm1;
    FormView view;
    view.form = form;
    ::GetWindowRect(form, &view.window);
    ::GetClientRect(form, &view.client);
    view.caption = TextOf(form);
    view.style = ::GetWindowLongPtrW(form, GWL_STYLE);
    view.exStyle = ::GetWindowLongPtrW(form, GWL_EXSTYLE);
    view.visible = ::IsWindowVisible(form) != FALSE;
    HWND image1 = ::GetDlgItem(form, TForm1::Image1Id);
    HWND list = ::GetDlgItem(form, TForm1::ComboBox1Id);
    HWND button = ::GetDlgItem(form, TForm1::BitBtn1Id);
    view.image1 = BoundsInParent(image1, form);
    view.comboBox1 = BoundsInParent(list, form);
    view.bitBtn1 = BoundsInParent(button, form);
    int count = static_cast<int>(::SendMessageW(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t entry[260] = L"";
        if (::SendMessageW(list, CB_GETLBTEXTLEN, i, 0) < 260)
            ::SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(entry));
        view.entries.push_back(entry);
    }
    view.selection = static_cast<int>(::SendMessageW(list, CB_GETCURSEL, 0, 0));
    view.listItemHeight = static_cast<int>(::SendMessageW(list, CB_GETITEMHEIGHT, 0, 0));
    view.buttonText = TextOf(button);
    if (sameProcess) {
        view.listFont = FontOf(list);
        view.buttonFont = FontOf(button);
        view.bigIcon = reinterpret_cast<HICON>(::SendMessageW(form, WM_GETICON, ICON_BIG, 0));
    }
    RECT face{};
    ::GetWindowRect(button, &face);
    view.redButtonPixels = CountScreenPixels(face, RGB(255, 0, 0));
    return view;
}

}  // namespace powerdusk_test
