#include "model/BarSettings.h"

#include <cwchar>

BarSettings::BarSettings() noexcept {
    BGColor = ::GetSysColor(COLOR_WINDOW);
    ItemFontColor = ::GetSysColor(COLOR_WINDOWTEXT);
    LineColor = ::GetSysColor(COLOR_WINDOWTEXT);
    BGHotColor = ::GetSysColor(COLOR_HIGHLIGHT);
    ItemHotColor = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    const LOGFONTW font = DefaultItemLogFont();
    ItemFont.Reset(::CreateFontIndirectW(&font));
}

UINT BarSettings::GetDataDisplay() const noexcept {
    if (!ShowText) return kDataDisplayImageOnly;
    return ShowImage ? kDataDisplayBoth : kDataDisplayTextOnly;
}

void BarSettings::SetDataDisplay(UINT value) noexcept {
    switch (value) {
    case kDataDisplayBoth:
        ShowText = 1;
        ShowImage = 1;
        break;
    case kDataDisplayTextOnly:
        ShowText = 1;
        ShowImage = 0;
        break;
    default:
        ShowText = 0;
        ShowImage = 1;
        break;
    }
}

void BarSettings::SetTitleBarCaption(const wchar_t* caption) noexcept {
    size_t length = caption ? std::wcslen(caption) : 0;
    if (length > MAX_PATH - 1) length = MAX_PATH - 1;
    std::wmemcpy(TitleBarCaption, caption ? caption : L"", length);
    TitleBarCaption[length] = L'\0';
}

LOGFONTW BarSettings::GetItemLogFont() const noexcept {
    LOGFONTW font{};
    if (ItemFont) ::GetObjectW(ItemFont.Get(), sizeof(font), &font);
    return font;
}

bool BarSettings::SetItemFont(const LOGFONTW& font) noexcept {
    HFONT made = ::CreateFontIndirectW(&font);
    if (!made) return false;
    ItemFont.Reset(made);
    return true;
}

LOGFONTW DefaultItemLogFont() noexcept {
    LOGFONTW font{};
    font.lfHeight = -13;
    font.lfWeight = FW_BOLD;
    font.lfCharSet = ANSI_CHARSET;
    std::wcscpy(font.lfFaceName, L"Arial");
    return font;
}

COLORREF ArgbToColorref(DWORD argb) noexcept {
    const DWORD red = (argb >> 16) & 0xFF;
    const DWORD green = (argb >> 8) & 0xFF;
    const DWORD blue = argb & 0xFF;
    return RGB(red, green, blue);
}

DWORD ColorrefToArgb(COLORREF colorref) noexcept {
    return 0xFF000000u | (DWORD(GetRValue(colorref)) << 16) | (DWORD(GetGValue(colorref)) << 8) |
           DWORD(GetBValue(colorref));
}
