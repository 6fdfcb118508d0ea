#include "TextConversions.h"

#include <climits>
#include <cwchar>

namespace powerdusk {
namespace {

int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    return -1;
}

// The two characters of text from first on, or as many of them as exist.
std::wstring Part(const std::wstring& text, std::wstring::size_type first) {
    if (first >= text.size()) return std::wstring();
    return text.substr(first, 2);
}

}  // namespace

bool ParseStrictInteger(const std::wstring& text, int& value) {
    std::wstring::size_type i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    if (i == text.size()) return false;
    long long magnitude = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < L'0' || text[i] > L'9') return false;
        magnitude = magnitude * 10 + (text[i] - L'0');
        if (magnitude > static_cast<long long>(INT_MAX) + 1) return false;
    }
    long long signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT_MAX || signedValue < INT_MIN) return false;
    value = static_cast<int>(signedValue);
    return true;
}

std::wstring ColorToHtml(COLORREF color) {
    // Hexadecimal of 0x00BBGGRR reads blue, green, red; the text wants red first.
    wchar_t digits[16] = {};
    std::swprintf(digits, 16, L"%06lX", static_cast<unsigned long>(color));
    std::wstring hex(digits);
    return L"#" + Part(hex, 4) + Part(hex, 2) + Part(hex, 0);
}

bool HtmlToColor(const std::wstring& text, COLORREF& color) {
    if (text.size() != 7 || text[0] != L'#') return false;
    COLORREF value = 0;
    // Blue, green, red from the high byte down: the pairs from the last one.
    for (std::wstring::size_type first : {5u, 3u, 1u}) {
        int high = HexDigit(text[first]);
        int low = HexDigit(text[first + 1]);
        if (high < 0 || low < 0) return false;
        value = value * 256 + static_cast<COLORREF>(high * 16 + low);
    }
    color = value;
    return true;
}

}  // namespace powerdusk
