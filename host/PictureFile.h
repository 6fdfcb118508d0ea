// Picture files written through GDI+'s encoders: the sample and test pictures
// of the tests, the benchmarks and the screenshot tool.
#pragma once

#include <windows.h>
#include <cstdint>
#include <functional>
#include <string>

namespace host {

// Encodes a width x height picture, argbAt giving each pixel as 0xAARRGGBB,
// with GDI+'s encoder of mimeType ("image/png", "image/bmp"...). GDI+ must be
// started on this thread's process.
bool WritePictureFile(const std::wstring& path, const wchar_t* mimeType, int width, int height,
                      const std::function<uint32_t(int x, int y)>& argbAt);

}  // namespace host
