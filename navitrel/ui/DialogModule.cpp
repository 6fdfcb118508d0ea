#include "ui/DialogModule.h"

// The module this code is linked into: navitrel.dll, or a test program that
// links navitrel's code and resources itself.
HINSTANCE DialogModule() noexcept {
    HMODULE module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&DialogModule), &module);
    return module;
}
