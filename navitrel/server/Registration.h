// What DllRegisterServer and DllUnregisterServer do: the registry content of
// every served class, its component categories and the type library.
#pragma once

#include <windows.h>

// S_OK, or the first failing HRESULT (what was done until then stays).
HRESULT RegisterServer() noexcept;
HRESULT UnregisterServer() noexcept;
