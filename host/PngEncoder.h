// The class of GDI+'s PNG encoder, for the host's screen captures and the
// screenshot tool's pictures.
#pragma once

#include <windows.h>

namespace host {

// {557CF406-1A04-11D3-9A73-0000F81EF32E}: GDI+'s PNG encoder.
constexpr CLSID kPngEncoder = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};

}  // namespace host
