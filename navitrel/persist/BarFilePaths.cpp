#include "persist/BarFilePaths.h"

#include <shlobj.h>
#include <shlwapi.h>

#include "model/ShellPidl.h"

std::wstring AppDataFolderPath(HWND owner) {
    LPITEMIDLIST list = nullptr;
    if (FAILED(::SHGetSpecialFolderLocation(owner, CSIDL_APPDATA, &list))) {
        FreeShellMemory(list);
        return std::wstring();
    }
    ShellPidl folder(list);
    std::wstring path = folder.ParsingName();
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
