// The About box: its links and their addresses, the plain forum text, and
// how it ends.
#include <gtest/gtest.h>

#include <windows.h>
#include <string>

#include "DialogDriving.h"
#include "LinkAssociation.h"
#include "resources/dialogs.h"
#include "support/ModalBoxWatcher.h"
#include "support/TestPaths.h"
#include "ui/AboutDialog.h"
#include "ui/LinkControl.h"

using dialogtest::LinkAddress;
using testsupport::ModalBox;
using testsupport::ModalBoxWatcher;

namespace {

// Expected local addresses are files in the program's folder, joined with one backslash.
std::wstring BesideProgram(const wchar_t* file) { return testsupport::ProgramFolder() + L"\\" + file; }

}  // namespace

TEST(AboutDialog, FourLinksCarryTheirAddressesAndTheForumTextStaysPlain) {
    // Slot i holds control IDC_LINK_PROJECT_PAGE + i, so the five IDs must be consecutive in the
    // on-screen order checked below.
    std::wstring addresses[5];
    std::wstring texts[5];
    std::wstring caption, statics;
    // The values are read while the dialog is open and checked only after ShowAboutDialog has
    // returned.
    ModalBoxWatcher watcher([&](const ModalBox& box) {
        caption = box.caption;
        statics = box.text;
        for (int i = 0; i < 5; ++i) {
            addresses[i] = LinkAddress(box.hwnd, IDC_LINK_PROJECT_PAGE + i);
            texts[i] = dialogtest::ControlText(box.hwnd, IDC_LINK_PROJECT_PAGE + i);
        }
        return dialogtest::Click(box.hwnd, IDOK);
    });
    EXPECT_EQ(ShowAboutDialog(nullptr), IDOK);
    watcher.Stop();

    EXPECT_EQ(caption, L"About Navitrel");
    EXPECT_NE(statics.find(L"Navitrel - V1.1 Build #3"), std::wstring::npos) << statics;
    const wchar_t* expectedTexts[5] = {L"Navitrel Page", L"Installation Notes", L"Forum Discussion", L"My Email",
                                       L"- DONATE -"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(texts[i], expectedTexts[i]);
    EXPECT_EQ(addresses[0], BesideProgram(L"readme.html"));
    EXPECT_EQ(addresses[1], BesideProgram(L"install.html"));
    // Slot 2 is the forum text: it carries no address, so LinkAddress gives an empty string for
    // it.
    EXPECT_EQ(addresses[2], L"") << "Forum Discussion is no link";
    EXPECT_EQ(addresses[3], L"mailto:navitrel@example.org");
    EXPECT_EQ(addresses[4], L"https://example.org/navitrel/donate");
}

TEST(AboutDialog, CloseBoxEndsWithZeroAndOkWithOne) {
    struct Case {
        bool closeBox;
        INT_PTR expected;
    };
    // Each case arms its own watcher inside the loop body; the close box ends the dialog with 0,
    // OK with IDOK, which is 1.
    for (const Case& c : {Case{true, 0}, Case{false, IDOK}}) {
        ModalBoxWatcher watcher([&](const ModalBox& box) {
            return c.closeBox ? dialogtest::CloseBox(box.hwnd) : dialogtest::Click(box.hwnd, IDOK);
        });
        EXPECT_EQ(ShowAboutDialog(nullptr), c.expected) << (c.closeBox ? "close box" : "OK");
    }
}

// A click on the e-mail link goes to the shell's "open" of its address, here
// answered by the test association instead of a mail program; the forum text
// opens nothing.
TEST(AboutDialog, ClickingTheEmailLinkOpensItsAddress) {
    dialogtest::LinkAssociation mail(L"mailto");
    ASSERT_TRUE(mail.Ready());
    ModalBoxWatcher watcher([&](const ModalBox& box) {
        HWND forum = ::GetDlgItem(box.hwnd, IDC_FORUM_DISCUSSION);
        // The forum text gets the same click first; had it opened anything, Opened() would hold
        // more than the single mailto address and the last check would fail.
        dialogtest::SendTo(forum, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        dialogtest::SendTo(forum, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        HWND link = ::GetDlgItem(box.hwnd, IDC_LINK_EMAIL);
        dialogtest::SendTo(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        dialogtest::SendTo(link, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        return dialogtest::Click(box.hwnd, IDOK);
    });
    EXPECT_EQ(ShowAboutDialog(nullptr), IDOK);
    watcher.Stop();
    // The open is waited for after the dialog has closed, rather than checked at once.
    ASSERT_TRUE(mail.WaitForOpened(1));
    EXPECT_EQ(mail.Opened(), std::vector<std::wstring>{L"mailto:navitrel@example.org"});
}
