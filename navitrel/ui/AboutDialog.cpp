/*
 * Fills the About box's four links and shows it modally. The two document addresses are files in
 * the module's own folder, the e-mail and donation addresses are string resources, and
 * ShowAboutDialog turns any exception into -1.
 */
#include "ui/AboutDialog.h"

#include "resources/dialogs.h"
#include "support/Module.h"

namespace {

// The module's own file path, however long.
std::wstring ModulePath() {
    std::wstring path(MAX_PATH, L'\0');
    // GetModuleFileNameW returns the buffer size when it truncates, so the buffer doubles until
    // the path fits: 260, then 520, then 1040 and so on.
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(ModuleInstance(), &path[0], static_cast<DWORD>(path.size()));
        if (length == 0) return std::wstring();
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::wstring BesideModule(const wchar_t* fileName) {
    std::wstring path = ModulePath();
    const size_t slash = path.find_last_of(L"\\/");
    // Keeps everything up to the last slash or backslash, so "C:\a\b.dll" with readme.html gives
    // "C:\a\readme.html". A path without a slash keeps nothing, leaving just the file name.
    path.erase(slash == std::wstring::npos ? 0 : slash + 1);
    return path + fileName;
}

std::wstring ResourceString(UINT id) {
    const wchar_t* text = nullptr;
    // With a size of 0, LoadStringW gives a pointer into the resource itself, which is not
    // terminated, so the returned length bounds the copy.
    const int length = ::LoadStringW(ModuleInstance(), id, reinterpret_cast<LPWSTR>(&text), 0);
    return length > 0 && text ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}

}  // namespace

AboutDialog::AboutDialog() noexcept : ModalDialog(IDD_ABOUT) {}

std::wstring AboutDialog::ProjectPageAddress() { return BesideModule(kProjectPageFile); }
std::wstring AboutDialog::InstallNotesAddress() { return BesideModule(kInstallNotesFile); }
std::wstring AboutDialog::EmailAddress() { return ResourceString(IDS_ABOUT_EMAIL_ADDRESS); }
std::wstring AboutDialog::DonateAddress() { return ResourceString(IDS_ABOUT_DONATE_ADDRESS); }

BOOL AboutDialog::OnInitDialog() {
    projectPage_.Attach(Item(IDC_LINK_PROJECT_PAGE), ProjectPageAddress());
    installNotes_.Attach(Item(IDC_LINK_INSTALL_NOTES), InstallNotesAddress());
    email_.Attach(Item(IDC_LINK_EMAIL), EmailAddress());
    donate_.Attach(Item(IDC_LINK_DONATE), DonateAddress());
    // The links come first in the tab order; the keyboard starts on OK.
    ::SetFocus(Item(IDOK));
    // FALSE because focus was set by hand; TRUE would let the dialog manager put it on the first
    // tab stop.
    return FALSE;
}

// Escape ends the dialog as its close box does.
void AboutDialog::OnCommand(int id) {
    if (id == IDOK) End(IDOK);
    if (id == IDCANCEL) End(0);
}

INT_PTR ShowAboutDialog(HWND parent) noexcept {
    try {
        AboutDialog dialog;
        return dialog.ShowModal(parent);
    } catch (...) {
        ::SetLastError(ERROR_OUTOFMEMORY);
        return -1;
    }
}
