// The module's own manifest (common controls version 6, visual styles) made
// active for one scope: every dialog and sheet of navitrel is shown inside one.
//
// Explorer's own manifest already supplies common controls 6 on the systems
// where no context is made here (see ActivationContextWanted).
#pragma once

#include <windows.h>

// Whether a context is made on a system reporting this version: Windows NT
// with major version 5 or more and minor version 1 or more, each number
// compared on its own (5.1, 5.2, 6.1, 6.2, 6.3 pass; 5.0, 6.0, 10.0 do not).
bool ActivationContextWanted(const OSVERSIONINFOW& version) noexcept;

class ActivationContextScope {
public:
    // Activates the context of the manifest resource 2 of module (the module
    // that holds navitrel's resources when null) if the system wants one.
    explicit ActivationContextScope(HMODULE module = nullptr) noexcept;
    ~ActivationContextScope();
    ActivationContextScope(const ActivationContextScope&) = delete;
    ActivationContextScope& operator=(const ActivationContextScope&) = delete;

    // Whether a context was made and activated.
    bool Active() const noexcept { return activated_; }

private:
    HANDLE context_ = INVALID_HANDLE_VALUE;
    ULONG_PTR cookie_ = 0;
    bool activated_ = false;
};
