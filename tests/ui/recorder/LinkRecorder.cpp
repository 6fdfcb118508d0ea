// Stands in for the program a test file association starts: appends its
// second argument (the address the shell opened) as one UTF-16 line to the
// file named by its first argument.
//
//   link-recorder.exe <record file> <address>
#include <windows.h>
#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 2;
    HANDLE file = ::CreateFileW(argv[1], FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    std::wstring line = std::wstring(argv[2]) + L"\n";
    DWORD written = 0;
    const BOOL ok = ::WriteFile(file, line.data(), static_cast<DWORD>(line.size() * sizeof(wchar_t)), &written,
                                nullptr);
    ::CloseHandle(file);
    return ok ? 0 : 1;
}
