// command-recorder.exe: stands in for a system command-line tool in the
// installer tests. It appends its command line, as UTF-8 and one line, to the
// file named by NAVITREL_RECORDED_COMMANDS and ends with the exit code given
// in NAVITREL_RECORDER_EXIT (0 when that is not set).
#include <windows.h>

#include <cwchar>
#include <string>

int wmain() {
    wchar_t path[MAX_PATH] = L"";
    if (::GetEnvironmentVariableW(L"NAVITREL_RECORDED_COMMANDS", path, MAX_PATH) - 1u < MAX_PATH - 1u) {
        const wchar_t* line = ::GetCommandLineW();
        const int size = ::WideCharToMultiByte(CP_UTF8, 0, line, -1, nullptr, 0, nullptr, nullptr);
        std::string text(size > 0 ? size - 1 : 0, '\0');
        if (size > 1) ::WideCharToMultiByte(CP_UTF8, 0, line, -1, &text[0], size, nullptr, nullptr);
        text += "\n";
        HANDLE file = ::CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
            ::CloseHandle(file);
        }
    }
    wchar_t exitText[16] = L"";
    if (::GetEnvironmentVariableW(L"NAVITREL_RECORDER_EXIT", exitText, 16) - 1u < 15u)
        return static_cast<int>(std::wcstol(exitText, nullptr, 10));
    return 0;
}
