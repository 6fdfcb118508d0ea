// The band and its two files: a bar closed and opened again comes back with
// its rows and settings, and hostile files let the bar start and close.
#include <windows.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "BandTesting.h"
#include "FolderWindow.h"
#include "model/ItemList.h"
#include "model/ShellPidl.h"
#include "model/ShortcutItem.h"
#include "model/BarSettings.h"
#include "support/BarFileMutations.h"
#include "support/TestSupport.h"

using testsupport::kBandClsid;

namespace {

// A bar made in this process and shown in a folder window until Close.
class OpenBar {
public:
    OpenBar() {
        host::FolderWindowOptions options;
        options.loadHelperObjects = false;
        // && stops at the first failing step: the band must be made, the folder window opened,
        // hosting must return exactly S_OK, and only then is the bar's window checked.
        opened_ = band_.Made() && folder_.Open(options) && folder_.HostBand(band_.Unknown(), kBandClsid) == S_OK &&
                  ::IsWindow(band_->BarHwnd());
    }
    // The destructor also closes, so a test that stops at a failed ASSERT leaves no window open;
    // after an explicit Close, Close runs a second time here.
    ~OpenBar() { Close(); }
    bool Opened() const { return opened_; }
    BandObject& Band() const { return band_.Object(); }
    HWND Bar() const { return band_->BarHwnd(); }
    // As the host closes the bar: ShowDW(FALSE), CloseDW, SetSite(null).
    void Close() {
        folder_.CloseBar();
        folder_.Close();
    }

private:
    bandtest::LocalBand band_;
    host::FolderWindow folder_;
    bool opened_ = false;
};

// What the test compares of one row: the list box's text and height and, for a row carrying a
// BarItem, its name and its target's parsing name.
struct RowLook {
    std::wstring text;
    int height;
    std::wstring name;
    std::wstring target;
};

std::vector<RowLook> Rows(HWND bar) {
    std::vector<RowLook> rows;
    for (const bandtest::Row& row : bandtest::ReadRows(bar)) {
        // The row's item data is read as a BarItem pointer; a row whose data is 0 gets an empty
        // name and target.
        const BarItem* item = reinterpret_cast<const BarItem*>(row.data);
        rows.push_back({row.text, row.height, item ? item->name : L"", item ? item->target.ParsingName() : L""});
    }
    return rows;
}

// The settings that the file keeps, as one text.
std::wstring SettingsText(BandObject& band) {
    // Joins the caption, the item font's face name and a space-separated list of numbers into one
    // string, so two bars' settings compare with one EXPECT_EQ.
    const BarSettings& s = band.Settings();
    const TooltipWindow& t = band.Tooltip();
    const LOGFONTW font = s.GetItemLogFont();
    std::wstring text = std::wstring(s.TitleBarCaption) + L"|" + font.lfFaceName + L"|";
    // Each value is widened to long long, so enums, colours, booleans and font fields all print
    // through the same to_wstring call.
    for (long long v : {(long long)s.TitleBarMode, (long long)s.CloseButtonMode, (long long)band.GetFrameStyle(),
                        (long long)s.BGColor, (long long)s.HotTrackMode, (long long)s.BGHotColor,
                        (long long)s.ItemHotColor, (long long)s.GetDataDisplay(), (long long)s.ItemSize,
                        (long long)s.ItemFontColor, (long long)s.ItemLock, (long long)s.InternalLock,
                        (long long)font.lfCharSet, (long long)font.lfHeight, (long long)font.lfWeight,
                        (long long)s.LineStyle, (long long)s.LineThickness, (long long)s.LineWidth,
                        (long long)s.LineColor, (long long)t.Enabled, (long long)t.FrameColor, (long long)t.FillColor,
                        (long long)t.TextColor, (long long)t.RoundRect, (long long)t.FramedRect,
                        (long long)t.HoverTime, (long long)t.Opacity, (long long)t.FadeSpeed})
        text += std::to_wstring(v) + L" ";
    return text;
}

}  // namespace

// The first bar is changed and closed inside a scope, which writes both files; a second bar opened
// afterwards must read back the same rows and settings.
TEST(BandFiles, ReopenedBarComesBackWithItsRowsAndSettings) {
    testsupport::ScopedAppDataFolder appData;
    ASSERT_TRUE(appData.Ready());
    std::vector<RowLook> rowsBefore;
    std::wstring settingsBefore;
    {
        OpenBar first;
        ASSERT_TRUE(first.Opened());
        BandObject& band = first.Band();
        // A first start: the default items. Change rows and settings.
        ASSERT_GT(::SendMessageW(first.Bar(), LB_GETCOUNT, 0, 0), 0);
        // A separator after the first row and a shortcut at the end whose name holds characters
        // special to the markup the files use, so the file must keep them intact.
        InsertSeparator(first.Bar(), band.Settings(), 1);
        ShellPidl windows;
        ASSERT_TRUE(windows.ParsePath(L"C:\\windows"));
        std::unique_ptr<BarItem> item = NewShortcutItem(windows.Get());
        item->name = L"System & <more>";
        AppendItem(first.Bar(), band.Settings(), std::move(item));
        band.Settings().SetTitleBarCaption(L"Caption 100%");
        band.Settings().ItemSize = 40;
        band.Settings().LineThickness = 5;
        band.Settings().SetDataDisplay(kDataDisplayTextOnly);
        LOGFONTW font = DefaultItemLogFont();
        font.lfHeight = -20;
        font.lfWeight = FW_NORMAL;
        // The new height and weight are among the numbers SettingsText compares, so the font
        // change must take effect.
        ASSERT_TRUE(band.Settings().SetItemFont(font));
        band.SetFrameStyle(2);
        band.Tooltip().Opacity = 60;
        band.Tooltip().SetFillColor(RGB(1, 2, 3));
        // Both snapshots are taken before Close, while the bar's window still exists.
        rowsBefore = Rows(first.Bar());
        settingsBefore = SettingsText(band);
        first.Close();
    }
    // Closing the first bar must have written both files; otherwise the second bar would only show
    // the first-start items.
    ASSERT_TRUE(testsupport::FileExists(appData.ItemsFile()));
    ASSERT_TRUE(testsupport::FileExists(appData.SettingsFile()));

    OpenBar second;
    ASSERT_TRUE(second.Opened());
    EXPECT_EQ(SettingsText(second.Band()), settingsBefore);
    const std::vector<RowLook> rowsAfter = Rows(second.Bar());
    // Rows are compared position by position, so the count must match first.
    ASSERT_EQ(rowsAfter.size(), rowsBefore.size());
    for (size_t row = 0; row < rowsAfter.size(); ++row) {
        SCOPED_TRACE(testing::Message() << "row " << row);
        // A shortcut's row text is the shell's name of its target once read
        // back; the name drawn is the record's.
        EXPECT_EQ(rowsAfter[row].text == L"SEPARATOR", rowsBefore[row].text == L"SEPARATOR");
        EXPECT_EQ(rowsAfter[row].name, rowsBefore[row].name);
        EXPECT_EQ(rowsAfter[row].target, rowsBefore[row].target);
        // Heights follow the settings read (ItemSize 40, LineThickness 5).
        EXPECT_EQ(rowsAfter[row].height, rowsBefore[row].text == L"SEPARATOR" ? 13 : 45);
    }
}

// Whatever the files hold, the bar starts and closes.
TEST(BandFiles, HostileFilesLetTheBarStartAndClose) {
    testsupport::ScopedAppDataFolder appData;
    ASSERT_TRUE(appData.Ready());
    // The folder is made beforehand so that the mutated files can be written before any bar
    // starts.
    ASSERT_TRUE(::CreateDirectoryW(appData.NavitrelFolder().c_str(), nullptr));
    const std::string itemsSeed = testsupport::GoldenBytes(L"items-saved.xml");
    const std::string settingsSeed = testsupport::GoldenBytes(L"settings-full.xml");
    ASSERT_FALSE(itemsSeed.empty());
    // Seeded from googletest's random seed, so a failing case repeats when the same seed is given
    // again.
    std::mt19937 random(unsigned(testing::UnitTest::GetInstance()->random_seed()));
    // 24 cases, each writing freshly mutated copies of both golden files.
    for (int n = 0; n < 24; ++n) {
        SCOPED_TRACE(testing::Message() << "case " << n);
        ASSERT_TRUE(testsupport::WriteFileBytes(appData.ItemsFile(), testsupport::MutateBarFile(random, itemsSeed)));
        ASSERT_TRUE(
            testsupport::WriteFileBytes(appData.SettingsFile(), testsupport::MutateBarFile(random, settingsSeed)));
        OpenBar bar;
        ASSERT_TRUE(bar.Opened());
        EXPECT_GT(::SendMessageW(bar.Bar(), LB_GETCOUNT, 0, 0), 0) << "rows read, or the first-start items";
        bar.Close();
        // rfind(prefix, 0) == 0 means the file starts with the prefix: whatever the mutated file
        // held, the close must leave a file that begins with the bar's own root element.
        EXPECT_EQ(testsupport::ReadFileBytes(appData.ItemsFile()).rfind("<Navitrel><Items", 0), 0u);
        EXPECT_EQ(testsupport::ReadFileBytes(appData.SettingsFile()).rfind("<Navitrel><Settings><General>", 0), 0u);
    }
}
