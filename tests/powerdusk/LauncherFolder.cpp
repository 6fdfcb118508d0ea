/*
 * Gives each test its own folder under a unique temp path with a copy of powerdusk.exe. Ready() is
 * true only once the folder was created and the copy succeeded. Config text is written and read as
 * raw bytes. The destructor deletes the folder tree depth-first.
 */
#include "LauncherFolder.h"

#include <windows.h>

#include <fstream>
#include <iterator>

#include "support/TestPaths.h"

namespace powerdusk_test {
namespace {

std::string ToAnsi(const std::wstring& text) {
    std::string ansi;
    // Characters above 0x7F become '?', so a folder path is written to the config correctly only
    // when it is plain ASCII.
    for (wchar_t c : text) ansi += static_cast<char>(c < 0x80 ? c : '?');
    return ansi;
}

// Files are deleted and subfolders emptied before RemoveDirectoryW, which removes only empty
// folders.
void RemoveFolder(const std::wstring& folder) {
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring path = folder + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveFolder(path);
            else {
                // A test may have made the file read-only.
                ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                ::DeleteFileW(path.c_str());
            }
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    ::RemoveDirectoryW(folder.c_str());
}

}  // namespace

LauncherFolder::LauncherFolder() {
    folder_ = testsupport::UniqueTempPath(L"powerdusk-test");
    if (folder_.empty()) return;
    if (!::CreateDirectoryW(folder_.c_str(), nullptr)) return;
    std::wstring program = testsupport::PowerduskExePath();
    // Overwrites any existing file; ready_ stays false if the path, folder or copy fails.
    ready_ = ::CopyFileW(program.c_str(), ProgramPath().c_str(), FALSE) != 0;
}

LauncherFolder::~LauncherFolder() {
    if (!folder_.empty()) RemoveFolder(folder_);
}

void LauncherFolder::WriteConfig(const std::string& text) const {
    std::string expanded = text;
    const std::string marker = "{folder}";
    std::string folder = ToAnsi(folder_);
    // Searching resumes after the inserted path, so a path that itself contained the marker is not
    // expanded again.
    for (size_t at = expanded.find(marker); at != std::string::npos;
         at = expanded.find(marker, at + folder.size()))
        expanded.replace(at, marker.size(), folder);
    WriteFile(L"config.ini", expanded);
}

std::string LauncherFolder::ReadConfig() const { return ReadWholeFile(ConfigPath()); }

bool LauncherFolder::HasConfig() const {
    return ::GetFileAttributesW(ConfigPath().c_str()) != INVALID_FILE_ATTRIBUTES;
}

void LauncherFolder::WriteFile(const std::wstring& name, const std::string& bytes) const {
    // Binary and truncating, so the file holds exactly the given bytes with no newline
    // translation.
    std::ofstream out(File(name).c_str(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadWholeFile(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    // A missing or unreadable file leaves the stream failed, which yields an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace powerdusk_test
