// The item dialog and the About box from the keyboard: Tab follows their
// layout, the keyboard starts where a user begins (the item's name, About's
// OK), and Escape closes About.
#include <gtest/gtest.h>

#include <windows.h>
#include <functional>
#include <string>

#include "DialogDriving.h"
#include "ShortcutDialogFixture.h"
#include "resources/dialogs.h"
#include "support/ModalBoxWatcher.h"
#include "support/TabOrder.h"
#include "ui/AboutDialog.h"
#include "ui/ShortcutSettingsDialog.h"

using testsupport::ModalBox;
using testsupport::ModalBoxWatcher;

namespace {

// Reads the focus from the dialog's own thread's GUI info, since GetFocus only reports the calling
// thread's focus. The result is null if the call fails, because info starts zeroed.
HWND FocusOf(HWND dialog) {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    ::GetGUIThreadInfo(::GetWindowThreadProcessId(dialog, nullptr), &info);
    return info.hwndFocus;
}

}  // namespace

TEST(DialogKeys, TabFollowsTheLayoutAndTheKeyboardStartsWhereAUserBegins) {
    dialogtest::ShortcutDialogFixture fixture;
    ASSERT_TRUE(fixture.Ready());
    BarItem& item = fixture.AddItem();
    const struct {
        const char* name;
        std::function<INT_PTR()> show;
        int firstFocus;
    } dialogs[] = {
        {"item dialog", [&] { return ShowShortcutSettingsDialog(nullptr, item, fixture.Owner()); }, IDC_ITEM_NAME},
        {"about", [] { return ShowAboutDialog(nullptr); }, IDOK},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        // The text starts as "not seen", so a dialog the watcher never saw fails the
        // empty-problems check.
        std::string problems = "not seen";
        int focus = 0;
        // Runs while the dialog is shown. It records tab-order problems and the focused control's
        // id, then closes the box so that show returns.
        ModalBoxWatcher watcher([&](const ModalBox& box) {
            problems = testsupport::TabOrderAgainstLayout(box.hwnd);
            focus = ::GetDlgCtrlID(FocusOf(box.hwnd));
            return dialogtest::CloseBox(box.hwnd);
        });
        d.show();
        watcher.Stop();
        EXPECT_EQ(problems, "");
        EXPECT_EQ(focus, d.firstFocus);
    }
}

TEST(DialogKeys, EscapeClosesAbout) {
    bool closedByEscape = false;
    ModalBoxWatcher watcher([&](const ModalBox& box) {
        // The key messages go to the focused control, or to the dialog itself when nothing has
        // focus.
        HWND focus = FocusOf(box.hwnd);
        ::PostMessageW(focus ? focus : box.hwnd, WM_KEYDOWN, VK_ESCAPE, 1);
        ::PostMessageW(focus ? focus : box.hwnd, WM_KEYUP, VK_ESCAPE, static_cast<LPARAM>(0xC0000001u));
        // Waits up to 2 s (100 rounds of 20 ms) for Escape to close the box.
        for (int i = 0; i < 100 && ::IsWindow(box.hwnd); ++i) ::Sleep(20);
        closedByEscape = !::IsWindow(box.hwnd);
        // When Escape did not close the box, the close box ends it so ShowAboutDialog still
        // returns.
        return closedByEscape || dialogtest::CloseBox(box.hwnd);
    });
    // The About box closed by Escape is expected to return 0.
    EXPECT_EQ(ShowAboutDialog(nullptr), 0);
    watcher.Stop();
    EXPECT_TRUE(closedByEscape);
}
