// Registration of navitrel.dll for tests that reach it through COM and the
// registry, as Explorer does.
#pragma once

#include <windows.h>
#include <string>

namespace testsupport {

// The band and Loader classes as registered.
extern const CLSID kBandClsid;    // {377D8121-EFAA-4D1C-981B-8BFAD9F10DE3}
extern const CLSID kLoaderClsid;  // {F880A4A8-C436-4AC4-AFD1-AA0BDC9552DD}

// Calls navitrel.dll's DllRegisterServer once per process; later calls return
// the first result.
HRESULT EnsureNavitrelRegistered();
// Calls DllRegisterServer or DllUnregisterServer of navitrel.dll now.
HRESULT CallNavitrelRegistration(bool install);

// Text of a GUID in braces.
std::wstring GuidText(REFGUID guid);

}  // namespace testsupport
