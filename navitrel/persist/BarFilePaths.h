// Where the bar keeps its files: a folder "Navitrel" in the current user's
// application-data folder (the roaming application-data known folder).
#pragma once

#include <windows.h>
#include <string>

// The application-data folder without a trailing backslash; empty when the
// shell cannot say (it shows no message: owner is the bar window asking).
std::wstring AppDataFolderPath(HWND owner);

// "<folder>\Navitrel\", "<folder>\Navitrel\Navitrel - Items.xml" and
// "<folder>\Navitrel\Navitrel - Settings.xml" for an application-data folder.
std::wstring NavitrelFolderPath(const std::wstring& appData);
std::wstring ItemsFilePath(const std::wstring& appData);
std::wstring SettingsFilePath(const std::wstring& appData);

// Makes "<folder>\Navitrel\" when it is not there yet.
void EnsureNavitrelFolder(const std::wstring& appData) noexcept;
