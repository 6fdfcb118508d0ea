#include "ResolveProcedure.h"

namespace powerdusk {

FARPROC ResolveProcedure(const wchar_t* moduleName, const char* procedureName) {
    HMODULE module = ::GetModuleHandleW(moduleName);
    if (!module) module = ::LoadLibraryW(moduleName);
    if (!module) return nullptr;
    return ::GetProcAddress(module, procedureName);
}

}  // namespace powerdusk
