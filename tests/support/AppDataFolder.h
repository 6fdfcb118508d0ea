// A fresh, empty application-data folder for one test.
//
// The bar keeps its files under the CSIDL_APPDATA folder. While this object
// lives, the current user's "User Shell Folders" and "Shell Folders" AppData
// values point at a new empty folder, so SHGetSpecialFolderLocation(CSIDL_APPDATA)
// resolves there; the destructor puts the values back and deletes the folder.
// The first values seen are kept under HKCU\Software\NavitrelTests so that a
// crashed test cannot leave the prefix pointing at a deleted folder.
#pragma once

#include <windows.h>

#include <string>

namespace testsupport {

class ScopedAppDataFolder {
public:
    ScopedAppDataFolder();
    ~ScopedAppDataFolder();
    ScopedAppDataFolder(const ScopedAppDataFolder&) = delete;
    ScopedAppDataFolder& operator=(const ScopedAppDataFolder&) = delete;

    // Whether the folder was made and the shell resolves CSIDL_APPDATA to it.
    bool Ready() const { return ready_; }
    // The folder, as the shell gives it (no trailing backslash).
    const std::wstring& Path() const { return path_; }
    // <folder>\Navitrel, where the bar keeps its files (not created here).
    std::wstring NavitrelFolder() const;
    std::wstring ItemsFile() const;     // <folder>\Navitrel\Navitrel - Items.xml
    std::wstring SettingsFile() const;  // <folder>\Navitrel\Navitrel - Settings.xml

private:
    std::wstring path_;
    bool ready_ = false;
};

// CSIDL_APPDATA as the bar resolves it: SHGetSpecialFolderLocation and the
// item's parsing name.
std::wstring ShellAppDataPath();

// Deletes a folder with everything in it.
bool DeleteFolderTree(const std::wstring& path);
// Whole file contents as bytes; empty when the file cannot be read.
std::string ReadFileBytes(const std::wstring& path);
bool WriteFileBytes(const std::wstring& path, const std::string& bytes);
// A bottom-up 24-bit bitmap file of width x height pixels of one colour.
bool WriteBitmapFile(const std::wstring& path, int width, int height, COLORREF colour);
bool FileExists(const std::wstring& path);

}  // namespace testsupport
