// The modal pattern shared by the dialogs: a dialog that cannot be set up.
#include <gtest/gtest.h>

#include <windows.h>
#include <stdexcept>

#include "resources/dialogs.h"
#include "support/ModalBoxWatcher.h"
#include "ui/ModalDialog.h"

namespace {

class TestDialog : public ModalDialog {
public:
    TestDialog(int templateId, bool failSetUp) : ModalDialog(templateId), failSetUp_(failSetUp) {}

private:
    BOOL OnInitDialog() override {
        if (failSetUp_) throw std::runtime_error("set-up failed");
        return TRUE;
    }
    void OnCommand(int id) override {
        if (id == IDOK) End(IDOK);
    }
    bool failSetUp_;
};

}  // namespace

// A missing template and a set-up that throws both give -1 and
// ERROR_OUTOFMEMORY; nothing stays on the screen.
TEST(ModalDialog, ADialogThatCannotBeSetUpReturnsMinusOneWithOutOfMemory) {
    struct Case {
        int templateId;
        bool failSetUp;
    };
    for (const Case& c : {Case{4711, false}, Case{IDD_ABOUT, true}}) {
        testsupport::ModalBoxWatcher watcher(IDOK);
        TestDialog dialog(c.templateId, c.failSetUp);
        ::SetLastError(0);
        EXPECT_EQ(dialog.ShowModal(nullptr), -1) << c.templateId;
        EXPECT_EQ(::GetLastError(), DWORD(ERROR_OUTOFMEMORY));
        watcher.Stop();
        EXPECT_EQ(watcher.Count(), 0u);
    }
}
