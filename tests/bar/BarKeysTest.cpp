// The bar's keyboard: the host hands it the keyboard through the band's
// IInputObject, real key presses (SendInput) move, open, remove and move rows,
// and a pointer passing by never takes the keyboard from the folder view.
#include <string>

#include "BarInputFixture.h"
#include "BarSite.h"

using namespace testsupport;

namespace bartest {
namespace {

// Adds to BarInput the steps the key tests share: giving the bar the keyboard as the host does,
// pressing a key with others held and then waiting, and reading back the names the bar saves.
class BarKeys : public BarInput {
public:
    // The result can be empty, so FocusBar and the host test assert it before any call on it.
    ComPtr<IInputObject> InputObject() const { return band_.As<IInputObject>(); }
    // The folder window in front and the bar given the keyboard, as the host
    // does for Tab and F6.
    void FocusBar() {
        ::SetForegroundWindow(folder_.Window());
        // The activation caused by SetForegroundWindow is handled before UIActivateIO, so the
        // focus check below sees the state that UIActivateIO leaves.
        PumpPending();
        ComPtr<IInputObject> input = InputObject();
        ASSERT_TRUE(input);
        // Both steps must hold: UIActivateIO returns S_OK, and after pumping the bar window owns
        // the focus.
        ASSERT_EQ(input->UIActivateIO(TRUE, nullptr), S_OK);
        PumpPending();
        ASSERT_EQ(::GetFocus(), bar_);
    }
    void Press(WORD key, const std::vector<WORD>& held = {}) {
        // Each key is followed by its own 60 ms pump, so the bar handles one key before the next
        // one arrives.
        PressKey(key, held);
        PumpFor(60);
    }
    // The shortcut names in the items file, in their order.
    std::vector<std::wstring> SavedNames() {
        // The rows are written out first, so the file holds the rows as they are now.
        band_->SaveBarFiles(false);
        const std::string file = ReadFileBytes(appData_.ItemsFile());
        std::vector<std::wstring> names;
        // Each search starts one character past the last "<Name>". The name is the text from six
        // characters after the tag up to "</Name>"; for example, "<Name>Anna</Name>" at 0 gives
        // characters 6 to 9, "Anna". Each byte becomes one wide character, which suits the plain
        // names these tests use.
        for (size_t at = file.find("<Name>"); at != std::string::npos; at = file.find("<Name>", at + 1)) {
            const size_t end = file.find("</Name>", at);
            names.emplace_back(file.begin() + at + 6, file.begin() + end);
        }
        return names;
    }
};

constexpr WORD kCtrl = VK_CONTROL;
constexpr WORD kShift = VK_SHIFT;

// The keys are pressed in order, and only then is the text typed.
struct Keys {
    std::vector<WORD> keys;
    const wchar_t* typed = L"";
};

TEST_F(BarKeys, SelectionMovesOverShortcutsOnly) {
    const struct {
        const char* name;
        Keys keys;
        int selected;
    } cases[] = {
        {"down from nothing", {{VK_DOWN}}, 0},
        {"down passes a separator", {{VK_DOWN, VK_DOWN}}, 2},
        {"up passes a separator", {{VK_END, VK_UP, VK_UP}}, 2},
        {"down stays on the last", {{VK_END, VK_DOWN}}, 5},
        {"home", {{VK_END, VK_HOME}}, 0},
        {"page down", {{VK_NEXT}}, 5},
        {"page up", {{VK_END, VK_PRIOR}}, 0},
        {"a typed name", {{}, L"cl"}, 3},
        {"a typed letter goes on to the next match", {{VK_DOWN, VK_DOWN}, L"d"}, 5},
        {"no separator matches", {{}, L"s"}, -1},
    };
    // With the rows Anna, -, Bruno, Clara, -, Dora at indexes 0 to 5, two Downs land on 2 because
    // index 1 is skipped. Typing "d" from Bruno goes on to Dora at 5. Typing "s" selects no row,
    // so separator rows don't count as matches.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from fresh rows and fresh focus, so no selection carries over from the
        // case before.
        SetRows({L"Anna", L"-", L"Bruno", L"Clara", L"-", L"Dora"});
        FocusBar();
        for (WORD key : c.keys.keys) Press(key);
        TypeText(c.keys.typed);
        PumpFor(100);
        EXPECT_EQ(Selected(), c.selected);
        ::Sleep(1100);  // a later name starts afresh
    }
}

TEST_F(BarKeys, EnterOpensDeleteAndMovesChangeTheSavedRows) {
    const struct {
        const char* name;
        BOOL internalLock;
        std::vector<std::pair<WORD, std::vector<WORD>>> keys;  // key, keys held
        int opens;
        std::vector<std::wstring> rows;
        int selected;
    } cases[] = {
        {"enter", FALSE, {{VK_DOWN, {}}, {VK_RETURN, {}}}, 1, {L"Anna", L"-", L"Bruno", L"Clara"}, 0},
        {"delete", FALSE, {{VK_DOWN, {}}, {VK_DOWN, {}}, {VK_DELETE, {}}}, 0, {L"Anna", L"-", L"Clara"}, 2},
        {"delete on a locked bar", TRUE, {{VK_DOWN, {}}, {VK_DELETE, {}}}, 0, {L"Anna", L"-", L"Bruno", L"Clara"},
         0},
        {"ctrl+shift+down", FALSE, {{VK_DOWN, {}}, {VK_DOWN, {kCtrl, kShift}}}, 0, {L"-", L"Anna", L"Bruno", L"Clara"},
         1},
        {"ctrl+shift+up", FALSE, {{VK_END, {}}, {VK_UP, {kCtrl, kShift}}}, 0, {L"Anna", L"-", L"Clara", L"Bruno"}, 2},
        {"ctrl+shift+down on a locked bar", TRUE, {{VK_DOWN, {}}, {VK_DOWN, {kCtrl, kShift}}}, 0,
         {L"Anna", L"-", L"Bruno", L"Clara"}, 0},
    };
    // From Anna, -, Bruno, Clara: deleting Bruno at 2 leaves Clara selected at 2. Ctrl+Shift+Down
    // on Anna moves her below the separator, so she ends up selected at 1. A locked bar keeps its
    // rows and selection.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetRows({L"Anna", L"-", L"Bruno", L"Clara"});
        Settings().InternalLock = c.internalLock;
        // The count of opened items is cleared, so only this case's Enter is counted.
        ForgetOpens();
        FocusBar();
        for (const auto& key : c.keys) {
            Press(key.first, key.second);
        }
        EXPECT_EQ(OpensAfter(c.opens), c.opens);
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(Selected(), c.selected);
        // The names expected in the file are the expected rows without their separators.
        std::vector<std::wstring> names;
        for (const std::wstring& row : c.rows)
            if (row != L"-") names.push_back(row);
        EXPECT_EQ(SavedNames(), names);
    }
}

TEST_F(BarKeys, TheHostGivesTheKeyboardAndKeepsTabAndF6) {
    SetRows({L"Anna", L"Bruno"});
    ::SetForegroundWindow(folder_.Window());
    ::SetFocus(folder_.FolderArea());
    PumpPending();
    ComPtr<IInputObject> input = InputObject();
    ASSERT_TRUE(input);
    // The folder view holds the focus here, so the band does not report having it.
    EXPECT_EQ(input->HasFocusIO(), S_FALSE);

    host::BarSite* site = folder_.Bar().Site();
    ASSERT_TRUE(site);
    const int before = site->FocusChanges();
    EXPECT_EQ(input->UIActivateIO(TRUE, nullptr), S_OK);
    PumpPending();
    EXPECT_EQ(::GetFocus(), bar_);
    EXPECT_EQ(input->HasFocusIO(), S_OK);
    EXPECT_GT(site->FocusChanges(), before) << "the site hears that the band has the keyboard";

    // Returning S_FALSE for Tab and F6 leaves those keys to the host, which moves focus with them.
    for (WPARAM key : {VK_TAB, VK_F6}) {
        MSG msg{bar_, WM_KEYDOWN, key, 0, 0, {0, 0}};
        EXPECT_EQ(input->TranslateAcceleratorIO(&msg), S_FALSE) << key;
    }
    MSG down{bar_, WM_KEYDOWN, VK_DOWN, 0, 0, {0, 0}};
    EXPECT_EQ(input->TranslateAcceleratorIO(&down), S_OK);
    EXPECT_EQ(Selected(), 0) << "the bar's own key is handled at once";

    // Escape hands the keyboard back to the folder view.
    const int beforeEscape = site->FocusChanges();
    Press(VK_ESCAPE);
    EXPECT_EQ(::GetFocus(), folder_.FolderArea());
    EXPECT_GT(site->FocusChanges(), beforeEscape);
}

// Hot tracking follows the pointer, the keyboard stays in the folder view;
// only a click gives it to the bar.
TEST_F(BarKeys, APointerCrossingTheBarLeavesTheFocusWhereItWas) {
    SetRows({L"Anna", L"Bruno", L"Clara"});
    // Hot tracking makes the selection follow the pointer, ending on row 2 after the three moves.
    Settings().HotTrackMode = TRUE;
    ::SetForegroundWindow(folder_.Window());
    ::SetFocus(folder_.FolderArea());
    PumpPending();
    for (int row = 0; row < 3; ++row) {
        MouseMove(AtRow(row));
        PumpFor(80);
    }
    EXPECT_EQ(Selected(), 2) << "the bar saw the pointer";
    EXPECT_EQ(::GetFocus(), folder_.FolderArea());
    // Leaving the bar must not take the focus either, so it is checked again after the pointer
    // goes away.
    MouseMove(OffBar());
    PumpFor(150);
    EXPECT_EQ(::GetFocus(), folder_.FolderArea());

    Settings().InternalLock = TRUE;  // the press stays a press
    Input([&] { Click(AtRow(1)); });
    PumpFor(100);
    EXPECT_EQ(::GetFocus(), bar_);
}

}  // namespace
}  // namespace bartest
