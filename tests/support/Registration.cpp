/*
 * Loads the DLL from beside the test program, looks up its register or unregister export and calls
 * it while the module is held, returning a Win32 error as an HRESULT when either step fails.
 * EnsureNavitrelRegistered keeps the first install result in a function-local static.
 */
#include "Registration.h"

#include "TestPaths.h"
#include "support/Handles.h"

namespace testsupport {

HRESULT CallNavitrelRegistration(bool install) {
    UniqueHModule module(::LoadLibraryW(NavitrelDllPath().c_str()));
    if (!module) return HRESULT_FROM_WIN32(::GetLastError());
    using Entry = HRESULT(WINAPI*)();
    auto entry = reinterpret_cast<Entry>(reinterpret_cast<void*>(
        ::GetProcAddress(module.Get(), install ? "DllRegisterServer" : "DllUnregisterServer")));
    if (!entry) return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
    return entry();
}

HRESULT EnsureNavitrelRegistered() {
    // A failing first registration is kept as well, so later calls never retry it.
    static const HRESULT result = CallNavitrelRegistration(true);
    return result;
}

std::wstring GuidText(REFGUID guid) {
    wchar_t text[64] = L"";
    ::StringFromGUID2(guid, text, 64);
    return text;
}

}  // namespace testsupport
