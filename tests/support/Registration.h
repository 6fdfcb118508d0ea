// Registration of navitrel.dll for tests that reach it through COM and the
// registry, as Explorer does.
#pragma once

#include <windows.h>
#include <string>

#include "support/ClassIds.h"

namespace testsupport {

// The band and Loader classes as registered.
using ::kBandClsid;
using ::kLoaderClsid;

// Calls navitrel.dll's DllRegisterServer once per process; later calls return
// the first result.
HRESULT EnsureNavitrelRegistered();
// Calls DllRegisterServer or DllUnregisterServer of navitrel.dll now.
HRESULT CallNavitrelRegistration(bool install);

// Text of a GUID in braces.
std::wstring GuidText(REFGUID guid);

}  // namespace testsupport
