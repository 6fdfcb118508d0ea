// The About box: version, acknowledgements and four links (the product's
// page and installation notes beside the module, an e-mail address and a
// donation page). "Forum Discussion" stays plain text.
#pragma once

#include <windows.h>
#include <string>

#include "ui/LinkControl.h"
#include "ui/ModalDialog.h"

class AboutDialog : public ModalDialog {
public:
    AboutDialog() noexcept;

    // Document file names installed beside the module.
    static constexpr wchar_t kProjectPageFile[] = L"readme.html";
    static constexpr wchar_t kInstallNotesFile[] = L"install.html";

    // The addresses the links are given.
    static std::wstring ProjectPageAddress();
    static std::wstring InstallNotesAddress();
    static std::wstring EmailAddress();
    static std::wstring DonateAddress();

private:
    BOOL OnInitDialog() override;
    void OnCommand(int id) override;

    LinkControl projectPage_;
    LinkControl installNotes_;
    LinkControl email_;
    LinkControl donate_;
};

// Shows the About box modally, owned by parent: 1 after OK, 0 after the
// close box, -1 when it cannot be shown.
INT_PTR ShowAboutDialog(HWND parent) noexcept;
