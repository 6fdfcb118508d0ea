// Identifiers of navitrel.dll's two COM classes, the band (coclass Railstrip)
// and the Loader, in text form (as registry keys and
// IWebBrowser2::ShowBrowserBar spell them) and as CLSIDs. Both forms come
// from support/ClassUuids.h, which the type library reads as well.
#pragma once

#include <windows.h>

#include "support/ClassUuids.h"

#define NAVITREL_BRACED_TEXT_(uuid) L"{" #uuid L"}"
#define NAVITREL_BRACED_TEXT(uuid) NAVITREL_BRACED_TEXT_(uuid)
// String literals, for texts put together at compile time ("CLSID\\" ...).
#define NAVITREL_BAND_CLSID_TEXT NAVITREL_BRACED_TEXT(NAVITREL_BAND_UUID)
#define NAVITREL_LOADER_CLSID_TEXT NAVITREL_BRACED_TEXT(NAVITREL_LOADER_UUID)

namespace classids_detail {

constexpr unsigned HexDigit(wchar_t c) {
    return c >= L'0' && c <= L'9' ? unsigned(c - L'0')
           : c >= L'a' && c <= L'f' ? unsigned(c - L'a' + 10)
           : c >= L'A' && c <= L'F' ? unsigned(c - L'A' + 10)
                                    : throw "not a hexadecimal digit";
}

// The number written by count hexadecimal digits at text.
constexpr unsigned long Hex(const wchar_t* text, int count) {
    unsigned long value = 0;
    for (int i = 0; i < count; ++i) value = value * 16 + HexDigit(text[i]);
    return value;
}

}  // namespace classids_detail

// The GUID of "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}", read at compile time.
constexpr GUID GuidFromBracedText(const wchar_t (&text)[39]) {
    using classids_detail::Hex;
    GUID guid{};
    guid.Data1 = Hex(text + 1, 8);
    guid.Data2 = static_cast<unsigned short>(Hex(text + 10, 4));
    guid.Data3 = static_cast<unsigned short>(Hex(text + 15, 4));
    guid.Data4[0] = static_cast<unsigned char>(Hex(text + 20, 2));
    guid.Data4[1] = static_cast<unsigned char>(Hex(text + 22, 2));
    for (int i = 0; i < 6; ++i) guid.Data4[2 + i] = static_cast<unsigned char>(Hex(text + 25 + 2 * i, 2));
    return guid;
}

inline constexpr wchar_t kBandClsidText[] = NAVITREL_BAND_CLSID_TEXT;
inline constexpr wchar_t kLoaderClsidText[] = NAVITREL_LOADER_CLSID_TEXT;
inline constexpr CLSID kBandClsid = GuidFromBracedText(kBandClsidText);
inline constexpr CLSID kLoaderClsid = GuidFromBracedText(kLoaderClsidText);
