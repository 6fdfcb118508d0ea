/*
 * Redirects the current user's AppData shell folder to a fresh temporary folder for the life of a
 * ScopedAppDataFolder, and offers small file helpers for tests. The constructor creates the
 * folder, copies both registry AppData values into a backup key, overwrites them with the new
 * path, then checks that the shell now reports that path. The destructor writes the saved values
 * back, deletes the backup key and removes the folder tree. While the backup key exists, saving is
 * skipped, so originals saved earlier are never replaced by a test's values.
 */
#include "AppDataFolder.h"

#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <atomic>
#include <vector>
#include "support/ComPtr.h"
#include "support/Handles.h"
#include "TestPaths.h"

namespace testsupport {

namespace {

// Both keys carry an AppData value; both are overwritten with the test folder and both restored.
constexpr wchar_t kUserShellFolders[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
constexpr wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr wchar_t kBackupKey[] = L"Software\\NavitrelTests\\AppData";
constexpr wchar_t kValue[] = L"AppData";

// A registry value as it was: its type and raw bytes, or absent.
struct SavedValue {
    bool present = false;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

// Queries twice, first with no buffer to learn the size, then for the bytes; any failure leaves
// present false, so a value that cannot be read is treated as absent.
SavedValue ReadValue(HKEY root, const wchar_t* path, const wchar_t* name) {
    SavedValue saved;
    UniqueHKey key;
    if (::RegOpenKeyExW(root, path, 0, KEY_READ, key.Put()) != ERROR_SUCCESS) return saved;
    DWORD size = 0;
    if (::RegQueryValueExW(key.Get(), name, nullptr, &saved.type, nullptr, &size) != ERROR_SUCCESS) return saved;
    saved.data.resize(size);
    if (::RegQueryValueExW(key.Get(), name, nullptr, &saved.type, saved.data.data(), &size) != ERROR_SUCCESS)
        return saved;
    // Trims to the size the second query reported, in case it is smaller than the first.
    saved.data.resize(size);
    saved.present = true;
    return saved;
}

// Creates the key when missing; an absent value is deleted, so restoring an originally absent
// value removes the test's path instead of leaving it. Errors are ignored.
void WriteValue(HKEY root, const wchar_t* path, const wchar_t* name, const SavedValue& value) {
    UniqueHKey key;
    if (::RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_WRITE, nullptr, key.Put(), nullptr) != ERROR_SUCCESS)
        return;
    if (value.present)
        ::RegSetValueExW(key.Get(), name, 0, value.type, value.data.data(), static_cast<DWORD>(value.data.size()));
    else
        ::RegDeleteValueW(key.Get(), name);
}

// Keeps the terminating null: "1" becomes two wide characters, four bytes.
SavedValue TextValue(DWORD type, const std::wstring& text) {
    SavedValue value;
    value.present = true;
    value.type = type;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(text.c_str());
    value.data.assign(bytes, bytes + (text.size() + 1) * sizeof(wchar_t));
    return value;
}

bool BackupExists() {
    UniqueHKey key;
    return ::RegOpenKeyExW(HKEY_CURRENT_USER, kBackupKey, 0, KEY_READ, key.Put()) == ERROR_SUCCESS;
}

// The backup keeps the prefix's own values; a marker value tells an absent one.
void SaveOriginals() {
    if (BackupExists()) return;  // a test that crashed left them here
    // Each pair maps a live key to the name its value gets in the backup key.
    const struct { const wchar_t* path; const wchar_t* name; } values[] = {
        {kUserShellFolders, L"UserShellFolders"}, {kShellFolders, L"ShellFolders"}};
    for (const auto& v : values) {
        SavedValue original = ReadValue(HKEY_CURRENT_USER, v.path, kValue);
        WriteValue(HKEY_CURRENT_USER, kBackupKey, v.name, original);
        WriteValue(HKEY_CURRENT_USER, kBackupKey, (std::wstring(v.name) + L".present").c_str(),
                   TextValue(REG_SZ, original.present ? L"1" : L"0"));
    }
}

void RestoreOriginals() {
    // Nothing was saved when the constructor stopped before SaveOriginals, so the live values are
    // left as they are.
    if (!BackupExists()) return;
    const struct { const wchar_t* path; const wchar_t* name; } values[] = {
        {kUserShellFolders, L"UserShellFolders"}, {kShellFolders, L"ShellFolders"}};
    for (const auto& v : values) {
        SavedValue marker = ReadValue(HKEY_CURRENT_USER, kBackupKey, (std::wstring(v.name) + L".present").c_str());
        SavedValue original = ReadValue(HKEY_CURRENT_USER, kBackupKey, v.name);
        // The marker "1" is stored as UTF-16 bytes 0x31 0x00 0x00 0x00, so its first byte equals
        // '1'; a missing or "0" marker makes the live value be deleted.
        bool wasPresent = marker.present && marker.data.size() >= 2 && marker.data[0] == '1';
        if (!wasPresent) original.present = false;
        WriteValue(HKEY_CURRENT_USER, v.path, kValue, original);
    }
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kBackupKey);
}

std::wstring NewFolderPath() {
    return UniqueTempPath(L"navitrel-appdata");
}

}  // namespace

// Resolves the AppData location through the shell rather than the registry, so the constructor can
// confirm the redirect took effect; any failure gives an empty string.
std::wstring ShellAppDataPath() {
    UniqueCoTaskMem pidl;
    if (FAILED(::SHGetSpecialFolderLocation(nullptr, CSIDL_APPDATA,
                                            reinterpret_cast<PIDLIST_ABSOLUTE*>(pidl.Put()))))
        return std::wstring();
    ComPtr<IShellFolder> desktop;
    if (FAILED(::SHGetDesktopFolder(desktop.Put()))) return std::wstring();
    STRRET name{};
    if (FAILED(desktop->GetDisplayNameOf(static_cast<PCUITEMID_CHILD>(pidl.Get()), SHGDN_FORPARSING, &name)))
        return std::wstring();
    wchar_t text[MAX_PATH] = L"";
    if (FAILED(::StrRetToBufW(&name, static_cast<PCUITEMID_CHILD>(pidl.Get()), text, MAX_PATH)))
        return std::wstring();
    return text;
}

ScopedAppDataFolder::ScopedAppDataFolder() {
    path_ = NewFolderPath();
    // On failure the registry is never touched, and Ready() stays false.
    if (path_.empty() || !::CreateDirectoryW(path_.c_str(), nullptr)) return;
    SaveOriginals();
    WriteValue(HKEY_CURRENT_USER, kUserShellFolders, kValue, TextValue(REG_EXPAND_SZ, path_));
    WriteValue(HKEY_CURRENT_USER, kShellFolders, kValue, TextValue(REG_SZ, path_));
    // Compared without regard to case.
    ready_ = lstrcmpiW(ShellAppDataPath().c_str(), path_.c_str()) == 0;
}

ScopedAppDataFolder::~ScopedAppDataFolder() {
    RestoreOriginals();
    // Restore runs even when the redirect was not confirmed, provided the backup key exists.
    if (!path_.empty()) DeleteFolderTree(path_);
}

std::wstring ScopedAppDataFolder::NavitrelFolder() const { return path_ + L"\\Navitrel"; }
std::wstring ScopedAppDataFolder::ItemsFile() const { return NavitrelFolder() + L"\\Navitrel - Items.xml"; }
std::wstring ScopedAppDataFolder::SettingsFile() const {
    return NavitrelFolder() + L"\\Navitrel - Settings.xml";
}

// Recurses into subfolders and clears attributes before deleting files; errors on children are
// ignored, and the result reports only whether the top folder itself was removed, which fails if
// anything remained.
bool DeleteFolderTree(const std::wstring& path) {
    WIN32_FIND_DATAW found{};
    UniqueFindHandle search(::FindFirstFileW((path + L"\\*").c_str(), &found));
    if (search) {
        do {
            if (lstrcmpW(found.cFileName, L".") == 0 || lstrcmpW(found.cFileName, L"..") == 0) continue;
            std::wstring child = path + L"\\" + found.cFileName;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                DeleteFolderTree(child);
            } else {
                ::SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                ::DeleteFileW(child.c_str());
            }
        } while (::FindNextFileW(search.Get(), &found));
    }
    // Closes the search before removing the folder, since an open find handle keeps it in use.
    search.Reset();
    return ::RemoveDirectoryW(path.c_str()) != 0;
}

std::string ReadFileBytes(const std::wstring& path) {
    // A save of the bar in that instant (Wine's rename holds the file it
    // replaces alone for a moment) is waited for; a reader must not stop it.
    UniqueFileHandle file;
    // Up to 100 tries 20 ms apart, about two seconds; any error other than a sharing violation
    // stops at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        file.Reset(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file || ::GetLastError() != ERROR_SHARING_VIOLATION) break;
        ::Sleep(20);
    }
    if (!file) return std::string();
    LARGE_INTEGER size{};
    // Files over 64 MiB and failures both give an empty string, which cannot be told apart from an
    // empty file.
    if (!::GetFileSizeEx(file.Get(), &size) || size.QuadPart > 64 * 1024 * 1024) return std::string();
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    if (!bytes.empty() && !::ReadFile(file.Get(), &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr))
        return std::string();
    // Shrinks to the bytes actually read.
    bytes.resize(read);
    return bytes;
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes) {
    // CREATE_ALWAYS truncates an existing file; no sharing while it is written.
    UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD written = 0;
    // Succeeds only when every byte was written.
    return ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

bool WriteBitmapFile(const std::wstring& path, int width, int height, COLORREF colour) {
    // Each 24-bit row is padded to a multiple of four bytes: width 5 gives 15 bytes, rounded to
    // 16.
    const int stride = (width * 3 + 3) & ~3;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof(info);
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info);
    // Headers plus pixel rows: a 5 by 2 image gives 14 + 40 + 2 * 16 = 86 bytes.
    file.bfSize = file.bfOffBits + stride * height;
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof(file));
    bytes.append(reinterpret_cast<const char*>(&info), sizeof(info));
    std::string row(stride, '\0');
    for (int x = 0; x < width; ++x) {
        // Pixels are stored blue, green, red; every row is identical, so the bottom-up row order
        // does not matter.
        row[x * 3] = char(GetBValue(colour));
        row[x * 3 + 1] = char(GetGValue(colour));
        row[x * 3 + 2] = char(GetRValue(colour));
    }
    for (int y = 0; y < height; ++y) bytes += row;
    return WriteFileBytes(path, bytes);
}

bool FileExists(const std::wstring& path) {
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    // A directory at the path counts as not existing.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace testsupport
