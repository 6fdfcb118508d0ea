// Identifiers of navitrel's two COM classes in text form.
#pragma once

// The band (coclass Railstrip) and the Loader, as their registry keys and
// IWebBrowser2::ShowBrowserBar spell them.
inline constexpr wchar_t kBandClsidText[] = L"{377D8121-EFAA-4D1C-981B-8BFAD9F10DE3}";
inline constexpr wchar_t kLoaderClsidText[] = L"{F880A4A8-C436-4AC4-AFD1-AA0BDC9552DD}";
