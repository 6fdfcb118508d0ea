/*
 * Builds the element trees that the persist tests compare: a golden file is first written to an
 * XmlTestFolder, then parsed by the same ParsedTree call, with "Path" as its listed name, that
 * parses saved files.
 */
#include "BarFileFixtures.h"

#include <windows.h>

#include "XmlTestFiles.h"
#include "support/TestPaths.h"

std::wstring GoldenTree(const wchar_t* name) {
    XmlTestFolder folder;
    const std::wstring path = folder.Path(name);
    // A failed write returns a marker text in place of a tree.
    if (!WriteBytes(path, GoldenBytes(name))) return L"(golden file not written)";
    return SavedTree(path);
}

std::wstring SavedTree(const std::wstring& path) { return ParsedTree(path, {L"Path"}); }

bool InstallBarFile(const testsupport::ScopedAppDataFolder& appData, const std::wstring& file,
                    const std::string& bytes) {
    ::CreateDirectoryW(appData.NavitrelFolder().c_str(), nullptr);
    return testsupport::WriteFileBytes(file, bytes);
}
