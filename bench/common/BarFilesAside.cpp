/*
 * Moves the bar's items and settings files aside under a suffixed name for this object's lifetime,
 * then puts them back. The constructor finds the application-data folder, renames both files and
 * reports ready only when neither path still holds a file. The destructor restores each renamed
 * file, or deletes whatever a benchmark left at a path that had none. WriteItems fills the items
 * path in between.
 */
#include "BarFilesAside.h"

#include <windows.h>

#include "persist/BarFilePaths.h"
#include "support/Handles.h"

namespace bench {

namespace {

const wchar_t kAsideSuffix[] = L".bench-aside";

std::string Utf8(const std::wstring& text) {
    // The first call only asks for the byte count; a zero or failed count gives an empty string
    // instead of a negative size.
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0) ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), &out[0], bytes, nullptr, nullptr);
    return out;
}

}  // namespace

BarFilesAside::BarFilesAside() {
    const std::wstring appData = AppDataFolderPath(nullptr);
    // With no folder both paths stay empty, ready_ stays false and PutBack returns at once for
    // each file.
    if (appData.empty()) return;
    EnsureNavitrelFolder(appData);
    folder_ = NavitrelFolderPath(appData);
    items_.path = ItemsFilePath(appData);
    settings_.path = SettingsFilePath(appData);
    SetAside(items_);
    SetAside(settings_);
    ready_ = ::GetFileAttributesW(items_.path.c_str()) == INVALID_FILE_ATTRIBUTES &&
             ::GetFileAttributesW(settings_.path.c_str()) == INVALID_FILE_ATTRIBUTES;
}

BarFilesAside::~BarFilesAside() {
    PutBack(items_);
    PutBack(settings_);
}

void BarFilesAside::SetAside(Kept& kept) {
    const std::wstring aside = kept.path + kAsideSuffix;
    // A missing file makes the move fail, so had is false and PutBack deletes the benchmark's file
    // instead of restoring one.
    kept.had = ::MoveFileExW(kept.path.c_str(), aside.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
}

void BarFilesAside::PutBack(const Kept& kept) {
    if (kept.path.empty()) return;
    if (kept.had) {
        const std::wstring aside = kept.path + kAsideSuffix;
        ::MoveFileExW(aside.c_str(), kept.path.c_str(), MOVEFILE_REPLACE_EXISTING);
    } else {
        ::DeleteFileW(kept.path.c_str());
    }
}

bool BarFilesAside::WriteItems(const std::vector<std::wstring>& paths, int rows) const {
    if (paths.empty() || items_.path.empty()) return false;
    std::string xml = "<Navitrel><Items>";
    for (int i = 0; i < rows; ++i) {
        xml += "<Item><Type>ShortCut</Type><Name>Row " + std::to_string(i) + "</Name><Path>" +
               Utf8(paths[size_t(i) % paths.size()]) + "</Path></Item>";
    }
    xml += "</Items></Navitrel>\n";
    UniqueFileHandle out(::CreateFileW(items_.path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    return out && ::WriteFile(out.Get(), xml.data(), DWORD(xml.size()), &written, nullptr) && written == xml.size();
}

}  // namespace bench
