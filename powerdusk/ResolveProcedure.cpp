#include "ResolveProcedure.h"

#include <string>

namespace powerdusk {
namespace {

// The library from the system folder only: a file of the same name beside the
// program or in the current directory is never loaded in its place.
HMODULE LoadSystemLibrary(const wchar_t* moduleName) {
    HMODULE module = ::LoadLibraryExW(moduleName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module || ::GetLastError() != ERROR_INVALID_PARAMETER) return module;
    // Systems without the search flags refuse it: name the file in the system folder.
    UINT length = ::GetSystemDirectoryW(nullptr, 0);
    if (length == 0) return nullptr;
    std::wstring path(length, L'\0');
    length = ::GetSystemDirectoryW(&path[0], length);
    if (length == 0 || length >= path.size()) return nullptr;
    path.resize(length);
    path += L'\\';
    path += moduleName;
    return ::LoadLibraryExW(path.c_str(), nullptr, 0);
}

}  // namespace

FARPROC ResolveProcedure(const wchar_t* moduleName, const char* procedureName) {
    HMODULE module = ::GetModuleHandleW(moduleName);
    if (!module) module = LoadSystemLibrary(moduleName);
    if (!module) return nullptr;
    return ::GetProcAddress(module, procedureName);
}

}  // namespace powerdusk
