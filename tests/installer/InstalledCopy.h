// navitrel-setup-x64.exe run silently into a fresh folder, and its uninstaller.
//
// The setup program is the one the build made beside the test program. Each
// copy goes into its own folder under %TEMP% whose name holds spaces, as
// "Program Files" does. The destructor removes whatever a test left installed
// and registers the build's navitrel.dll again, which other test programs
// expect.
#pragma once

#include <windows.h>
#include <string>

namespace installertest {

// The Add/Remove Programs entry under HKLM, in the 64-bit view of the x64 setup.
inline constexpr wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Navitrel";

// Runs a program with arguments and waits until it and every process it
// started have ended (the uninstaller runs from a copy of itself). False when
// it could not be started or did not end within timeoutMs.
bool RunToEnd(const std::wstring& program, const std::wstring& arguments, DWORD timeoutMs, DWORD& exitCode);

class InstalledCopy {
public:
    InstalledCopy();
    // A copy that goes into folder (a full path; made by setup).
    explicit InstalledCopy(std::wstring folder);
    ~InstalledCopy();
    InstalledCopy(const InstalledCopy&) = delete;
    InstalledCopy& operator=(const InstalledCopy&) = delete;

    // "<setup> /S [options] /D=<folder>"; true when setup ended with exit code 0.
    bool Install(const std::wstring& options = std::wstring());
    // "<folder>\uninstall.exe /S" as Add/Remove Programs runs it; true when it
    // and its copy ended and the exit code was 0.
    bool Uninstall();

    const std::wstring& Folder() const { return folder_; }
    std::wstring File(const wchar_t* name) const { return folder_ + L"\\" + name; }
    std::wstring DllPath() const { return File(L"navitrel.dll"); }
    // The all-users Start-menu folder "Navitrel".
    static std::wstring StartMenuFolder();

private:
    std::wstring folder_;
};

}  // namespace installertest
