/*
 * Loads the type library from the module's own file without registering it, and finds one type in
 * it.
 */
#include "support/TypeLibDispatch.h"

#include <oleauto.h>

#include "support/Module.h"

HRESULT LoadModuleTypeInfo(REFGUID guid, ITypeInfo** out) noexcept {
    if (!out) return E_POINTER;
    *out = nullptr;
    wchar_t path[MAX_PATH] = {};
    DWORD length = ::GetModuleFileNameW(ModuleInstance(), path, MAX_PATH);
    // Zero is failure, and MAX_PATH means the path was cut short.
    if (length == 0 || length >= MAX_PATH) return E_FAIL;
    ComPtr<ITypeLib> library;
    HRESULT hr = ::LoadTypeLibEx(path, REGKIND_NONE, library.Put());
    if (FAILED(hr)) return hr;
    return library->GetTypeInfoOfGuid(guid, out);
}
