// The launcher program: starts the application, lays the window out from the
// config.ini beside the program and runs it until the user confirms or leaves.
#pragma once

#include <windows.h>

#include <string>

#include "PowerApi.h"

namespace powerdusk {

// The title the application starts with.
extern const wchar_t kApplicationTitle[];

// Runs the program whose file is programPath; power requests go through api.
// Returns the process exit code.
int RunPowerdusk(HINSTANCE instance, const std::wstring& programPath, const PowerApi& api);

// The full path of the running program's file.
std::wstring ProgramPath();

}  // namespace powerdusk
