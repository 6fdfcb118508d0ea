// The application object: its title and icon, and the message loop that runs the
// main form until it closes.
#pragma once

#include <windows.h>

#include <string>

#include "HandleOwners.h"

namespace powerdusk {

class TForm1;

class Application {
public:
    void SetTitle(const std::wstring& title) { title_ = title; }
    const std::wstring& Title() const noexcept { return title_; }

    void SetIcon(UniqueIcon icon) noexcept { icon_ = std::move(icon); }
    HICON Icon() const noexcept { return icon_.Get(); }

    // Runs the message loop until the main form has closed; returns the exit code.
    int Run(TForm1& mainForm);

    // One message of the loop: Tab moves between the form's controls; a character
    // typed in the form goes to its key preview before the control sees it.
    void ProcessMessage(TForm1& mainForm, const MSG& message);

private:
    std::wstring title_;
    UniqueIcon icon_;
};

}  // namespace powerdusk
