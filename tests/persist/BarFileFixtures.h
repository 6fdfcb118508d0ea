// What the items and settings file tests share: the checked-in golden files
// (with "%DATA%" standing for the test data folder), and installing a file
// where the bar looks for it.
#pragma once

#include <string>

#include "support/AppDataFolder.h"

// The bytes of tests/data/<name> with every "%DATA%" replaced.
std::string GoldenBytes(const wchar_t* name);
// The element tree of tests/data/<name> (shell parsing names in "Path"
// compared without letter case).
std::wstring GoldenTree(const wchar_t* name);
// The element tree of a file the bar saved, compared the same way.
std::wstring SavedTree(const std::wstring& path);

// Writes bytes as the bar's items or settings file (making its folder).
bool InstallBarFile(const testsupport::ScopedAppDataFolder& appData, const std::wstring& file,
                    const std::string& bytes);
