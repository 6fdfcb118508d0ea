// A fresh folder under %TEMP% holding a copy of powerdusk.exe and, when a test
// writes one, its config.ini. Removed with everything in it at the end.
#pragma once

#include <string>

namespace powerdusk_test {

class LauncherFolder {
public:
    LauncherFolder();
    ~LauncherFolder();
    LauncherFolder(const LauncherFolder&) = delete;
    LauncherFolder& operator=(const LauncherFolder&) = delete;

    bool Ready() const { return ready_; }
    const std::wstring& Folder() const { return folder_; }
    // Full path of a file in the folder.
    std::wstring File(const std::wstring& name) const { return folder_ + L"\\" + name; }
    std::wstring ProgramPath() const { return File(L"powerdusk.exe"); }
    std::wstring ConfigPath() const { return File(L"config.ini"); }

    // Writes config.ini; "{folder}" in text stands for the folder's path.
    void WriteConfig(const std::string& text) const;
    // The bytes of config.ini; empty when there is none.
    std::string ReadConfig() const;
    bool HasConfig() const;

    void WriteFile(const std::wstring& name, const std::string& bytes) const;

private:
    std::wstring folder_;
    bool ready_ = false;
};

// Bytes of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::wstring& path);

}  // namespace powerdusk_test
