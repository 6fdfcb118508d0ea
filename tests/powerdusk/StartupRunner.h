// Runs one config.ini case twice: once as the started program (its real window
// in its own process) and once in the test's process (where fonts can be read),
// and checks both windows the same way.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "FormReadback.h"
#include "LauncherFolder.h"

namespace powerdusk_test {

struct StartupCase {
    const char* name;
    // The config.ini to write ("{folder}" is the program's folder); none when empty.
    std::optional<std::string> config;
    // Texts the start-up message box must contain; no box may come when empty.
    std::vector<std::wstring> boxSays;
    // Checks of the shown window.
    std::function<void(const FormView&)> check;
    // Files to put beside the program first.
    std::function<void(const LauncherFolder&)> prepare = nullptr;
    // The caption the start-up message box must have, when one comes.
    const wchar_t* boxCaption = L"Powerdusk";
};

void RunStartupCase(const StartupCase& c);

// Expectation helpers.
void ExpectBounds(const RECT& r, int left, int top, int width, int height);
void ExpectSingleBorder(const FormView& view);
void ExpectToolWindowBorder(const FormView& view);
void ExpectDesignedEntries(const FormView& view);

}  // namespace powerdusk_test
