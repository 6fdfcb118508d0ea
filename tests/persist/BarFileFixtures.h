// What the items and settings file tests share: the element trees of the
// checked-in golden files and of saved files, and installing a file where the
// bar looks for it.
#pragma once

#include <string>

#include "support/AppDataFolder.h"
#include "support/BarFileMutations.h"

using testsupport::GoldenBytes;

// The element tree of tests/data/<name> (shell parsing names in "Path"
// compared without letter case).
std::wstring GoldenTree(const wchar_t* name);
// The element tree of a file the bar saved, compared the same way.
std::wstring SavedTree(const std::wstring& path);

// Writes bytes as the bar's items or settings file (making its folder).
bool InstallBarFile(const testsupport::ScopedAppDataFolder& appData, const std::wstring& file,
                    const std::string& bytes);
