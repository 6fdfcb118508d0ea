// The module that holds navitrel's dialog templates, strings and manifest.
#pragma once

#include <windows.h>

HINSTANCE DialogModule() noexcept;
