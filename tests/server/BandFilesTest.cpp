// The band and its two files: a bar closed and opened again comes back with
// its rows and settings, and hostile files let the bar start and close.
#include <windows.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "BandTesting.h"
#include "HostedBar.h"
#include "FolderWindow.h"
#include "model/ItemList.h"
#include "model/ShellPidl.h"
#include "model/ShortcutItem.h"
#include "model/BarSettings.h"
#include "server/BandDialogs.h"
#include "support/BarFileMutations.h"
#include "support/TestSupport.h"

using bandtest::HostedBar;
using testsupport::kBandClsid;

namespace {

struct RowLook {
    std::wstring text;
    int height;
    std::wstring name;
    std::wstring target;
};

std::vector<RowLook> Rows(HWND bar) {
    std::vector<RowLook> rows;
    for (const bandtest::Row& row : bandtest::ReadRows(bar)) {
        const BarItem* item = reinterpret_cast<const BarItem*>(row.data);
        rows.push_back({row.text, row.height, item ? item->name : L"", item ? item->target.ParsingName() : L""});
    }
    return rows;
}

// The settings that the file keeps, as one text.
std::wstring SettingsSummary(BandObject& band) {
    const BarSettings& s = band.Settings();
    const TooltipWindow& t = band.Tooltip();
    const LOGFONTW font = s.GetItemLogFont();
    std::wstring text = std::wstring(s.TitleBarCaption) + L"|" + font.lfFaceName + L"|";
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

// The files set aside beside path ("<path>.unreadable-*"), whole paths.
std::vector<std::wstring> SetAsideFiles(const std::wstring& path) {
    std::vector<std::wstring> found;
    const std::wstring folder = path.substr(0, path.rfind(L'\\') + 1);
    WIN32_FIND_DATAW data{};
    UniqueFindHandle find(::FindFirstFileW((path + L".unreadable-*").c_str(), &data));
    if (!find) return found;
    do found.push_back(folder + data.cFileName);
    while (::FindNextFileW(find.Get(), &data));
    return found;
}

// Whether bytes are still the file at path or one set aside beside it.
bool BytesSurvive(const std::wstring& path, const std::string& bytes) {
    if (testsupport::ReadFileBytes(path) == bytes) return true;
    for (const std::wstring& aside : SetAsideFiles(path))
        if (testsupport::ReadFileBytes(aside) == bytes) return true;
    return false;
}

struct StoredItem {
    std::string name;
    std::string path;
    std::string bitmap;
};

std::string ItemsXml(const std::vector<StoredItem>& items) {
    std::string xml = "<Navitrel>\n<Items>\n";
    for (const StoredItem& item : items) {
        xml += "<Item><Type>ShortCut</Type><Name>" + item.name + "</Name><Path>" + item.path + "</Path>";
        if (!item.bitmap.empty()) xml += "<Bitmap>" + item.bitmap + "</Bitmap>";
        xml += "</Item>\n";
    }
    return xml + "</Items>\n</Navitrel>\n";
}

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// A row's stored path: as read for an unavailable target, else the shell's.
std::wstring RowPath(const BarItem& item) {
    return item.unresolvedPath.empty() ? item.target.ParsingName() : item.unresolvedPath.str();
}

}  // namespace

// The user's entries and bytes survive one open and close of a bar, changed
// or not: targets that are not there today, files that cannot be read,
// paths longer than 260 characters.
TEST(BandFiles, OpenAndCloseKeepWhatTheUserSaved) {
    enum class Kind { AbsentDrive, DeletedTarget, LongPath, ItemsCutShort, ItemsLocked, SettingsCutShort };
    const std::string longPath = "C:\\" + std::string(282, 'n') + "\\report.txt";  // 296
    const std::string longerPath = longPath + std::string(4, 'x');                  // 300
    ASSERT_EQ(longerPath.size(), 300u);
    const struct {
        const char* label;
        Kind kind;
    } cases[] = {
        {"target on an absent drive", Kind::AbsentDrive}, {"target deleted since", Kind::DeletedTarget},
        {"path of 300 characters", Kind::LongPath},       {"items file cut short", Kind::ItemsCutShort},
        {"items file locked", Kind::ItemsLocked},         {"settings file cut short", Kind::SettingsCutShort},
    };
    for (const auto& c : cases) {
        for (bool changed : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.label << (changed ? ", bar changed" : ", bar unchanged"));
            testsupport::ScopedAppDataFolder appData;
            ASSERT_TRUE(appData.Ready());
            ASSERT_TRUE(::CreateDirectoryW(appData.NavitrelFolder().c_str(), nullptr));
            std::vector<StoredItem> items = {{"Report", "Q:\\Projects\\report.txt", "Q:\\Pictures\\report.png"},
                                             {"Ini", "C:\\windows\\win.ini", ""}};
            if (c.kind == Kind::DeletedTarget) {
                const std::wstring gone = appData.Path() + L"\\gone.txt";
                ASSERT_TRUE(testsupport::WriteFileBytes(gone, "x"));
                ASSERT_TRUE(::DeleteFileW(gone.c_str()));
                items[0].path = std::string(gone.begin(), gone.end());
            }
            if (c.kind == Kind::LongPath) items[0].path = longerPath;
            std::string itemsBytes = ItemsXml(items);
            if (c.kind == Kind::ItemsCutShort) itemsBytes.resize(itemsBytes.size() / 2);
            std::string settingsBytes = testsupport::GoldenBytes(L"settings-full.xml");
            ASSERT_FALSE(settingsBytes.empty());
            if (c.kind == Kind::SettingsCutShort) settingsBytes.resize(settingsBytes.size() / 2);
            ASSERT_TRUE(testsupport::WriteFileBytes(appData.ItemsFile(), itemsBytes));
            ASSERT_TRUE(testsupport::WriteFileBytes(appData.SettingsFile(), settingsBytes));
            UniqueFileHandle lock;
            if (c.kind == Kind::ItemsLocked) {
                lock.Reset(::CreateFileW(appData.ItemsFile().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                                         nullptr));
                ASSERT_TRUE(lock) << "locked open";
            }
            const bool itemsReadable = c.kind != Kind::ItemsCutShort && c.kind != Kind::ItemsLocked;
            {
                HostedBar bar;
                ASSERT_TRUE(bar.Opened());
                ASSERT_TRUE(bar.WaitUntilLoaded());
                if (itemsReadable) {
                    // Both rows are there; the absent target's row keeps what was stored.
                    ASSERT_EQ(::SendMessageW(bar.Bar(), LB_GETCOUNT, 0, 0), 2);
                    const BarItem* absent = ItemList(bar.Bar()).At(0);
                    ASSERT_NE(absent, nullptr);
                    EXPECT_TRUE(absent->target.Empty());
                    EXPECT_EQ(absent->unresolvedPath, Wide(items[0].path));
                    EXPECT_EQ(absent->name, L"Report");
                    EXPECT_TRUE(absent->icon) << "the unavailable icon";
                }
                if (changed) bar.Band().MarkChanged();
                bar.Close();
            }
            lock.Reset();
            // An unchanged bar writes nothing; an unreadable file is never written over.
            const bool settingsReadable = c.kind != Kind::SettingsCutShort;
            if (!changed || !itemsReadable) {
                EXPECT_TRUE(BytesSurvive(appData.ItemsFile(), itemsBytes)) << "the items file's bytes";
            }
            if (!changed || !settingsReadable) {
                EXPECT_TRUE(BytesSurvive(appData.SettingsFile(), settingsBytes)) << "the settings file's bytes";
            }
            if (!itemsReadable) continue;
            // Read back: both entries, as they were stored.
            HostedBar again;
            ASSERT_TRUE(again.Opened());
            ASSERT_TRUE(again.WaitUntilLoaded());
            ASSERT_EQ(::SendMessageW(again.Bar(), LB_GETCOUNT, 0, 0), 2);
            for (int row = 0; row < 2; ++row) {
                const BarItem* item = ItemList(again.Bar()).At(row);
                ASSERT_NE(item, nullptr);
                EXPECT_EQ(::lstrcmpiW(RowPath(*item).c_str(), Wide(items[row].path).c_str()), 0)
                    << "row " << row;
                EXPECT_EQ(item->name, Wide(items[row].name));
                EXPECT_EQ(item->imagePath, items[row].bitmap.empty() ? L"/0" : Wide(items[row].bitmap));
            }
            again.Close();
        }
    }
}

TEST(BandFiles, ReopenedBarComesBackWithItsRowsAndSettings) {
    testsupport::ScopedAppDataFolder appData;
    ASSERT_TRUE(appData.Ready());
    std::vector<RowLook> rowsBefore;
    std::wstring settingsBefore;
    {
        HostedBar first;
        ASSERT_TRUE(first.Opened());
        ASSERT_TRUE(first.WaitUntilLoaded());
        BandObject& band = first.Band();
        // A first start: the default items. Change rows and settings.
        ASSERT_GT(::SendMessageW(first.Bar(), LB_GETCOUNT, 0, 0), 0);
        ItemList(first.Bar(), band.Settings()).InsertSeparator(1);
        ShellPidl windows;
        ASSERT_TRUE(windows.ParsePath(L"C:\\windows"));
        std::unique_ptr<BarItem> item = NewShortcutItem(windows.Get());
        item->name = L"System & <more>";
        ItemList(first.Bar(), band.Settings()).Append(std::move(item));
        band.Settings().SetTitleBarCaption(L"Caption 100%");
        band.Settings().ItemSize = 40;
        band.Settings().LineThickness = 5;
        band.Settings().SetDataDisplay(kDataDisplayTextOnly);
        LOGFONTW font = DefaultItemLogFont();
        font.lfHeight = -20;
        font.lfWeight = FW_NORMAL;
        ASSERT_TRUE(band.Settings().SetItemFont(font));
        band.SetFrameStyle(2);
        band.Tooltip().Opacity = 60;
        band.Tooltip().SetFillColor(RGB(1, 2, 3));
        rowsBefore = Rows(first.Bar());
        settingsBefore = SettingsSummary(band);
        first.Close();
    }
    ASSERT_TRUE(testsupport::FileExists(appData.ItemsFile()));
    ASSERT_TRUE(testsupport::FileExists(appData.SettingsFile()));

    HostedBar second;
    ASSERT_TRUE(second.Opened());
    ASSERT_TRUE(second.WaitUntilLoaded());
    EXPECT_EQ(SettingsSummary(second.Band()), settingsBefore);
    const std::vector<RowLook> rowsAfter = Rows(second.Bar());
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
    ASSERT_TRUE(::CreateDirectoryW(appData.NavitrelFolder().c_str(), nullptr));
    const std::string itemsSeed = testsupport::GoldenBytes(L"items-saved.xml");
    const std::string settingsSeed = testsupport::GoldenBytes(L"settings-full.xml");
    ASSERT_FALSE(itemsSeed.empty());
    const unsigned seed = testsupport::ReportedRandomSeed();
    std::mt19937 random(seed);
    for (int n = 0; n < 24; ++n) {
        SCOPED_TRACE(testing::Message() << "case " << n << " of random seed " << seed);
        const std::string itemsBytes = testsupport::MutateBarFile(random, itemsSeed);
        const std::string settingsBytes = testsupport::MutateBarFile(random, settingsSeed);
        ASSERT_TRUE(testsupport::WriteFileBytes(appData.ItemsFile(), itemsBytes));
        ASSERT_TRUE(testsupport::WriteFileBytes(appData.SettingsFile(), settingsBytes));
        HostedBar bar;
        ASSERT_TRUE(bar.Opened());
        // A long file comes in while the bar answers: the rows are counted once it is all there.
        EXPECT_TRUE(testsupport::PumpUntil([&] { return !bar.Band().ItemsLoading(); }, 100000));
        EXPECT_GT(::SendMessageW(bar.Bar(), LB_GETCOUNT, 0, 0), 0) << "rows read, or the first-start items";
        bar.Close();
        // The file read stays as it was; one that could not be read is set
        // aside whole and a new one is written in its place.
        EXPECT_TRUE(BytesSurvive(appData.ItemsFile(), itemsBytes));
        EXPECT_TRUE(BytesSurvive(appData.SettingsFile(), settingsBytes));
        if (!SetAsideFiles(appData.ItemsFile()).empty()) {
            EXPECT_EQ(testsupport::ReadFileBytes(appData.ItemsFile()).rfind("<Navitrel><Items", 0), 0u);
        }
        if (!SetAsideFiles(appData.SettingsFile()).empty()) {
            EXPECT_EQ(testsupport::ReadFileBytes(appData.SettingsFile()).rfind("<Navitrel><Settings><General>", 0),
                      0u);
        }
        for (const std::wstring& file : {appData.ItemsFile(), appData.SettingsFile()})
            for (const std::wstring& aside : SetAsideFiles(file)) ::DeleteFileW(aside.c_str());
    }
}

// A long file of shortcuts whose paths are not there: every row comes, each
// marked unavailable with the one shared icon, and the bar closes.
TEST(BandFiles, ManyShortcutsToMissingPathsAllArrive) {
    testsupport::ScopedAppDataFolder appData;
    ASSERT_TRUE(appData.Ready());
    ASSERT_TRUE(::CreateDirectoryW(appData.NavitrelFolder().c_str(), nullptr));
    constexpr int kRows = 10000;
    std::string items = "<Navitrel><Items>";
    for (int n = 0; n < kRows; ++n) items += "<Item><Type>ShortCut</Type><Path>C:\\navitrel-missing</Path></Item>";
    items += "</Items></Navitrel>";
    ASSERT_TRUE(testsupport::WriteFileBytes(appData.ItemsFile(), items));
    HostedBar bar;
    ASSERT_TRUE(bar.Opened());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !bar.Band().ItemsLoading(); }, 100000));
    ASSERT_EQ(::SendMessageW(bar.Bar(), LB_GETCOUNT, 0, 0), kRows);
    for (int row : {0, kRows / 2, kRows - 1}) {
        const BarItem* item = ItemList(bar.Bar()).At(row);
        ASSERT_NE(item, nullptr) << "row " << row;
        EXPECT_FALSE(item->targetPending) << "row " << row;
        EXPECT_TRUE(item->target.Empty()) << "row " << row;
        EXPECT_TRUE(item->icon) << "row " << row << ": the unavailable icon";
        // One icon for them all: a handle per row would use up the process's.
        EXPECT_EQ(item->icon.Get(), ItemList(bar.Bar()).At(0)->icon.Get()) << "row " << row;
    }
    bar.Close();
    EXPECT_EQ(testsupport::ReadFileBytes(appData.ItemsFile()), items) << "an unchanged bar writes nothing";
}

// Files another program holds open without sharing while the bar opens are
// waited for briefly and then left alone: nothing set aside, no first-start
// rows, and no writer (the item dialog's OK, the sheet's "&Done", the menu's
// save, which says so in a box, the close) writes them, even once they are
// free. "Load Last Saved Config." reads them then, and writes follow again.
TEST(BandFiles, FilesHeldByAnotherProgramAreLeftAloneUntilReadAgain) {
    testsupport::ScopedAppDataFolder appData;
    ASSERT_TRUE(appData.Ready());
    ASSERT_TRUE(::CreateDirectoryW(appData.NavitrelFolder().c_str(), nullptr));
    const std::string itemsBytes = ItemsXml({{"Ini", "C:\\windows\\win.ini", ""}, {"Windows", "C:\\windows", ""}});
    const std::string settingsBytes = testsupport::GoldenBytes(L"settings-full.xml");
    ASSERT_FALSE(settingsBytes.empty());
    ASSERT_TRUE(testsupport::WriteFileBytes(appData.ItemsFile(), itemsBytes));
    ASSERT_TRUE(testsupport::WriteFileBytes(appData.SettingsFile(), settingsBytes));
    UniqueFileHandle itemsLock(
        ::CreateFileW(appData.ItemsFile().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    UniqueFileHandle settingsLock(
        ::CreateFileW(appData.SettingsFile().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(itemsLock && settingsLock) << "held without sharing";
    HostedBar bar;
    ASSERT_TRUE(bar.Opened());
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !bar.Band().ItemsLoading(); }, 20000));
    EXPECT_EQ(::SendMessageW(bar.Bar(), LB_GETCOUNT, 0, 0), 0) << "nothing read, nothing made up";
    EXPECT_TRUE(SetAsideFiles(appData.ItemsFile()).empty());
    EXPECT_TRUE(SetAsideFiles(appData.SettingsFile()).empty());
    itemsLock.Reset();
    settingsLock.Reset();

    // The user adds a row and changes a setting; every writer asks the gate.
    ShellPidl windows;
    ASSERT_TRUE(windows.ParsePath(L"C:\\windows"));
    ASSERT_EQ(ItemList(bar.Bar(), bar.Band().Settings()).Append(NewShortcutItem(windows.Get())), 0);
    bar.Band().Settings().ItemSize = 30;
    {
        testsupport::ModalBoxWatcher boxes(IDOK);
        EXPECT_TRUE(EditBandItem(bar.Band(), 0));
        bar.Band().OpenOptions();
        bar.Band().SaveFiles();
        boxes.Stop();
        ASSERT_EQ(boxes.Count(), 3u);
        EXPECT_EQ(boxes.Boxes()[1].caption, L"Navitrel Settings");
        EXPECT_EQ(boxes.Last().caption, L"");
        EXPECT_EQ(boxes.Last().text,
                  L"The items file and the settings file could not be read and were left as they are: "
                  L"neither was saved.");
    }
    EXPECT_EQ(testsupport::ReadFileBytes(appData.ItemsFile()), itemsBytes);
    EXPECT_EQ(testsupport::ReadFileBytes(appData.SettingsFile()), settingsBytes);

    // Read again: the file's rows, and saves write once more.
    bar.Band().ReloadFiles();
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !bar.Band().ItemsLoading(); }, 20000));
    ASSERT_EQ(::SendMessageW(bar.Bar(), LB_GETCOUNT, 0, 0), 2);
    ASSERT_EQ(ItemList(bar.Bar(), bar.Band().Settings()).Append(NewShortcutItem(windows.Get())), 2);
    {
        testsupport::ModalBoxWatcher boxes(IDOK);
        bar.Band().SaveFiles();
        boxes.Stop();
        EXPECT_EQ(boxes.Count(), 0u);
    }
    const std::string saved = testsupport::ReadFileBytes(appData.ItemsFile());
    EXPECT_NE(saved, itemsBytes);
    EXPECT_NE(saved.find("<Name>Ini</Name>"), std::string::npos) << saved;
    bar.Close();
}
