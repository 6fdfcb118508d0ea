#include "Registration.h"

#include "TestPaths.h"
#include "support/Handles.h"

namespace testsupport {

const CLSID kBandClsid = {0x377d8121, 0xefaa, 0x4d1c, {0x98, 0x1b, 0x8b, 0xfa, 0xd9, 0xf1, 0x0d, 0xe3}};
const CLSID kLoaderClsid = {0xf880a4a8, 0xc436, 0x4ac4, {0xaf, 0xd1, 0xaa, 0x0b, 0xdc, 0x95, 0x52, 0xdd}};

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
    static const HRESULT result = CallNavitrelRegistration(true);
    return result;
}

std::wstring GuidText(REFGUID guid) {
    wchar_t text[64] = L"";
    ::StringFromGUID2(guid, text, 64);
    return text;
}

}  // namespace testsupport
