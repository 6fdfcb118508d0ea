// Where the build's programs are: navitrel.dll, navitrel-host.exe and
// powerdusk.exe sit beside the running test program.
#pragma once

#include <string>

namespace testsupport {

// Folder of the running program, without a trailing backslash.
std::wstring ProgramFolder();
std::wstring NavitrelDllPath();
std::wstring HostExePath();
std::wstring PowerduskExePath();
// Folder with the checked-in test fixtures (tests/data of the source tree),
// as a Windows path; empty when it cannot be found.
std::wstring TestDataFolder();
// "<temporary folder>\<prefix>-{GUID}", a name no other run uses (Wine reuses
// process ids, so they make no unique names); empty when the temporary folder
// cannot be had. Nothing is made there.
std::wstring UniqueTempPath(const wchar_t* prefix);

}  // namespace testsupport
