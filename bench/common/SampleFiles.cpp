/*
 * Makes a fresh folder under the temporary folder and fills it with empty files whose types repeat
 * in turn. The destructor deletes the files that were made, then the folder.
 */
#include "SampleFiles.h"

#include <windows.h>
#include <objbase.h>

#include "support/Handles.h"

namespace bench {

std::wstring UniqueTempPath(const wchar_t* tag) {
    wchar_t temp[MAX_PATH] = L"";
    GUID guid{};
    wchar_t guidText[40] = L"";
    // Any failure to get the temporary path or a GUID gives an empty path, which the constructor
    // treats as failure.
    if (!::GetTempPathW(MAX_PATH, temp) || FAILED(::CoCreateGuid(&guid)) || !::StringFromGUID2(guid, guidText, 40))
        return std::wstring();
    return std::wstring(temp) + L"navitrel-bench-" + tag + L"-" + guidText;
}

SampleFiles::SampleFiles(const wchar_t* tag, int count, const std::vector<std::wstring>& types)
    : folder_(UniqueTempPath(tag)) {
    // No types also counts as failure, since the modulo below would divide by zero.
    if (folder_.empty() || types.empty() || !::CreateDirectoryW(folder_.c_str(), nullptr)) return;
    for (int i = 0; i < count; ++i) {
        const std::wstring name = L"file " + std::to_wstring(i) + L"." + types[size_t(i) % types.size()];
        const std::wstring path = folder_ + L"\\" + name;
        UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        // Stopping at the first failed file leaves made_ false; the files made so far are still
        // listed and deleted later.
        if (!file) return;
        names_.push_back(name);
        paths_.push_back(path);
    }
    made_ = true;
}

SampleFiles::~SampleFiles() {
    for (const std::wstring& path : paths_) ::DeleteFileW(path.c_str());
    if (!folder_.empty()) ::RemoveDirectoryW(folder_.c_str());
}

}  // namespace bench
