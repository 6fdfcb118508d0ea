// The DefaultLoad switch: REG_SZ "TRUE" or "FALSE" under the band's CLSID key
// (HKEY_CLASSES_ROOT\CLSID\{band}). "TRUE", in any letter case, opens the bar
// in every new Explorer folder window.
#pragma once

#include <windows.h>

// TRUE when the value reads "TRUE" (any case); FALSE for any other text, a
// missing value or a key that cannot be opened. A missing key is made, as a
// volatile key.
BOOL ReadDefaultLoad() noexcept;
// Writes "TRUE" or "FALSE"; without write access nothing changes and nothing
// is reported.
void WriteDefaultLoad(BOOL load) noexcept;
