// The class objects of the served classes: made on first request under the
// module's critical section and kept until the module ends.
#pragma once

#include <windows.h>

// The class object of clsid, then its QueryInterface(riid). E_POINTER for a
// null ppv; CLASS_E_CLASSNOTAVAILABLE for a class that is not served;
// E_OUTOFMEMORY when the class object cannot be made.
HRESULT GetModuleClassObject(REFCLSID clsid, REFIID riid, void** ppv) noexcept;

// Lets the cached class objects go (end of the module).
void ReleaseClassObjects() noexcept;
