#include "BarFileFixtures.h"

#include <windows.h>

#include "XmlTestFiles.h"
#include "support/TestPaths.h"

namespace {

std::string Narrow(const std::wstring& text) {
    std::string result;
    for (wchar_t c : text) result += static_cast<char>(c);  // the data folder's path is ASCII
    return result;
}

}  // namespace

std::string GoldenBytes(const wchar_t* name) {
    std::string bytes = testsupport::ReadFileBytes(testsupport::TestDataFolder() + L"\\" + name);
    const std::string data = Narrow(testsupport::TestDataFolder());
    for (size_t at = bytes.find("%DATA%"); at != std::string::npos; at = bytes.find("%DATA%", at + data.size()))
        bytes.replace(at, 6, data);
    return bytes;
}

std::wstring GoldenTree(const wchar_t* name) {
    XmlTestFolder folder;
    const std::wstring path = folder.Path(name);
    if (!WriteBytes(path, GoldenBytes(name))) return L"(golden file not written)";
    return SavedTree(path);
}

std::wstring SavedTree(const std::wstring& path) { return ParsedTree(path, {L"Path"}); }

bool InstallBarFile(const testsupport::ScopedAppDataFolder& appData, const std::wstring& file,
                    const std::string& bytes) {
    ::CreateDirectoryW(appData.NavitrelFolder().c_str(), nullptr);
    return testsupport::WriteFileBytes(file, bytes);
}
