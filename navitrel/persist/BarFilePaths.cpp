#include "persist/BarFilePaths.h"

#include <shlobj.h>
#include <shlwapi.h>


// Asked through the folder's known-folder path: the same folder as its item
// ID list's parsing name, at a fraction of the cost (a bar asks at every start
// and every save).
std::wstring AppDataFolderPath(HWND) {
    PWSTR known = nullptr;
    const HRESULT hr = ::SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &known);
    std::wstring path;
    try {
        if (SUCCEEDED(hr) && known) path = known;
    } catch (...) {
        path.clear();
    }
    ::CoTaskMemFree(known);
    while (!path.empty() && path.back() == L'\\') path.pop_back();
    return path;
}

std::wstring NavitrelFolderPath(const std::wstring& appData) { return appData + L"\\Navitrel\\"; }

std::wstring ItemsFilePath(const std::wstring& appData) {
    return appData + L"\\Navitrel\\Navitrel - Items.xml";
}

std::wstring SettingsFilePath(const std::wstring& appData) {
    return appData + L"\\Navitrel\\Navitrel - Settings.xml";
}

void EnsureNavitrelFolder(const std::wstring& appData) noexcept {
    try {
        const std::wstring folder = NavitrelFolderPath(appData);
        if (!::PathFileExistsW(folder.c_str())) ::CreateDirectoryW(folder.c_str(), nullptr);
    } catch (const std::exception&) {
        // Out of memory for the path: the save that follows fails quietly.
    }
}
