// Facts about the platform the module runs on.
//
// Where Wine lacks what Windows does, the code takes a branch of its own when
// RunningUnderWine() says so. The answer can be set for the whole process, so
// that tests run the branch of either platform on the one they run on.
#pragma once

// True when ntdll exports wine_get_version: the module runs under Wine.
// An answer set with SetPlatformAnswer comes first.
bool RunningUnderWine() noexcept;

// What RunningUnderWine answers from now on, in every thread: Detected asks
// ntdll (the default); Windows and Wine answer so whatever the platform is.
enum class PlatformAnswer { Detected, Windows, Wine };
void SetPlatformAnswer(PlatformAnswer answer) noexcept;
