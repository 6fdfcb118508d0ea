// The bar's "edit" and "about" commands as the band runs them: the item
// dialog changes the row's item and writes the items file; the About box
// opens and closes.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "BandTesting.h"
#include "FolderWindow.h"
#include "model/ItemList.h"
#include "server/BandDialogs.h"
#include "support/TestSupport.h"

using testsupport::kBandClsid;
using testsupport::ModalBox;
using testsupport::ModalBoxWatcher;

namespace {

// A bar made in this process and shown in a folder window, with the
// first-start rows (five shortcuts, a separator, one shortcut).
class OpenBar {
public:
    OpenBar() {
        host::FolderWindowOptions options;
        options.loadHelperObjects = false;
        opened_ = band_.Made() && folder_.Open(options) && folder_.HostBand(band_.Unknown(), kBandClsid) == S_OK &&
                  ::IsWindow(band_->BarHwnd()) && bandtest::WaitUntilLoaded(band_.Object());
    }
    ~OpenBar() {
        folder_.CloseBar();
        folder_.Close();
    }
    bool Opened() const { return opened_; }
    BandObject& Band() const { return band_.Object(); }
    HWND Bar() const { return band_->BarHwnd(); }

private:
    bandtest::LocalBand band_;
    host::FolderWindow folder_;
    bool opened_ = false;
};

constexpr int kSeparatorRow = 5;

}  // namespace

// The file is written once: the bar's save and the watcher's do not both
// write the same change.
TEST(BandDialogs, EditChangesTheRowsItemAndWritesTheItemsFileOnce) {
    testsupport::ScopedAppDataFolder appData;
    ASSERT_TRUE(appData.Ready());
    ASSERT_TRUE(::CreateDirectoryW(appData.NavitrelFolder().c_str(), nullptr));
    OpenBar bar;
    ASSERT_TRUE(bar.Opened());
    testsupport::FileArrivals saves(appData.NavitrelFolder(), L"Navitrel - Items.xml");
    ASSERT_TRUE(saves.Watching());
    ModalBoxWatcher watcher([](const ModalBox& box) {
        if (box.caption != L"Shortcut Settings") return ModalBoxWatcher::ClickButton(box.hwnd, IDCANCEL);
        HWND name = ::GetDlgItem(box.hwnd, 214);
        DWORD_PTR ignored = 0;
        ::SendMessageTimeoutW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Renamed by the dialog"), SMTO_NORMAL,
                              5000, &ignored);
        return ModalBoxWatcher::ClickButton(box.hwnd, IDOK);
    });
    EXPECT_TRUE(EditBandItem(bar.Band(), 0));
    watcher.Stop();
    ASSERT_EQ(watcher.Count(), 1u);
    EXPECT_EQ(ItemList(bar.Bar()).At(0)->name, L"Renamed by the dialog");
    const std::string file = testsupport::ReadFileBytes(appData.ItemsFile());
    EXPECT_NE(file.find("<Name>Renamed by the dialog</Name>"), std::string::npos) << file;
    EXPECT_EQ(saves.Count(500), 1);
}

TEST(BandDialogs, EditOnASeparatorOrMissingRowShowsNoDialog) {
    OpenBar bar;
    ASSERT_TRUE(bar.Opened());
    ASSERT_TRUE(ItemList(bar.Bar()).IsSeparator(kSeparatorRow));
    ModalBoxWatcher watcher(IDCANCEL);
    EXPECT_FALSE(EditBandItem(bar.Band(), kSeparatorRow));
    EXPECT_FALSE(EditBandItem(bar.Band(), 100));
    EXPECT_FALSE(EditBandItem(bar.Band(), -1));
    watcher.Stop();
    EXPECT_EQ(watcher.Count(), 0u);
}

TEST(BandDialogs, AboutOpensAndClosesWithOk) {
    OpenBar bar;
    ASSERT_TRUE(bar.Opened());
    ModalBoxWatcher watcher(IDOK);
    ShowBandAbout(bar.Band());
    watcher.Stop();
    ASSERT_EQ(watcher.Count(), 1u);
    EXPECT_EQ(watcher.Last().caption, L"About Navitrel");
}

// A row whose target is not there today (a drive that is away) shows its
// stored path; OK with the field unchanged or emptied keeps that target and
// its stored path in the file; a new path that parses becomes the target.
TEST(BandDialogs, EditOfARowWhoseTargetIsAwayKeepsItsStoredPath) {
    const std::wstring stored = L"Q:\\Projects\\report.txt";
    const struct {
        const char* label;
        const wchar_t* typed;  // null: the field as it opened
        const wchar_t* savedPath;
    } cases[] = {
        {"unchanged", nullptr, L"Q:\\Projects\\report.txt"},
        {"emptied", L"", L"Q:\\Projects\\report.txt"},
        {"a new path", L"C:\\windows", L"C:\\windows"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        testsupport::ScopedAppDataFolder appData;
        ASSERT_TRUE(appData.Ready());
        ASSERT_TRUE(::CreateDirectoryW(appData.NavitrelFolder().c_str(), nullptr));
        ASSERT_TRUE(testsupport::WriteFileBytes(
            appData.ItemsFile(), "<Navitrel><Items><Item><Type>ShortCut</Type><Name>Report</Name><Path>"
                                 "Q:\\Projects\\report.txt</Path></Item></Items></Navitrel>"));
        OpenBar bar;
        ASSERT_TRUE(bar.Opened());
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !bar.Band().ItemsLoading(); }, 20000));
        ASSERT_NE(ItemList(bar.Bar()).At(0), nullptr);
        ASSERT_TRUE(ItemList(bar.Bar()).At(0)->target.Empty()) << "the drive is away";
        std::wstring shown;
        ModalBoxWatcher watcher([&](const ModalBox& box) {
            if (box.caption != L"Shortcut Settings") return ModalBoxWatcher::ClickButton(box.hwnd, IDCANCEL);
            HWND path = ::GetDlgItem(box.hwnd, 216);
            wchar_t text[MAX_PATH] = L"";
            DWORD_PTR ignored = 0;
            ::SendMessageTimeoutW(path, WM_GETTEXT, MAX_PATH, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000,
                                  &ignored);
            shown = text;
            if (c.typed)
                ::SendMessageTimeoutW(path, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.typed), SMTO_NORMAL, 5000,
                                      &ignored);
            return ModalBoxWatcher::ClickButton(box.hwnd, IDOK);
        });
        EXPECT_TRUE(EditBandItem(bar.Band(), 0));
        watcher.Stop();
        EXPECT_EQ(shown, stored);
        // Paths as the shell spells them: compared without regard to case.
        std::string file = testsupport::ReadFileBytes(appData.ItemsFile());
        const std::wstring saved(c.savedPath);
        std::string expected = "<path>" + std::string(saved.begin(), saved.end()) + "</path>";
        for (std::string* text : {&file, &expected})
            for (char& ch : *text) ch = char(::tolower(static_cast<unsigned char>(ch)));
        EXPECT_NE(file.find(expected), std::string::npos) << file;
        EXPECT_EQ(ItemList(bar.Bar()).At(0)->target.Empty(), c.typed == nullptr || !*c.typed);
    }
}
