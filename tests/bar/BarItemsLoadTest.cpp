// A hosted bar loading its items file in the background: a long file comes in
// while the bar is already in use, and nothing of it is lost on the way; a
// target on a share that does not answer holds up no row.
#include <windows.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FailingAllocations.h"
#include "HostedBar.h"
#include "model/ItemList.h"
#include "support/AppDataFolder.h"
#include "support/BarFileMutations.h"
#include "support/MessagePump.h"
#include "support/Module.h"
#include "support/SampleTargets.h"
#include "support/ModalBoxWatcher.h"
#include "support/TestSupport.h"
#include "support/WindowPixels.h"
#include "support/WorkerStepGate.h"

namespace {

using bandtest::HostedBar;

std::string Utf8(const std::wstring& text) {
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(bytes), '\0');
    if (bytes) ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), &out[0], bytes, nullptr, nullptr);
    return out;
}

// Rows "Row <n>" to the paths in turn, a separator after every 100th.
struct FileRow {
    std::string name;  // empty for a separator
    std::wstring path;
    std::wstring bitmap;  // the custom picture, if any
};

std::vector<FileRow> ManyRows(const std::vector<std::wstring>& paths, int count) {
    std::vector<FileRow> rows;
    for (int i = 0; i < count; ++i) {
        rows.push_back({"Row " + std::to_string(i), paths[size_t(i) % paths.size()], L""});
        if (i % 100 == 99) rows.push_back({"", L"", L""});
    }
    return rows;
}

bool WriteItemsFile(const testsupport::ScopedAppDataFolder& appData, const std::vector<FileRow>& rows) {
    std::string xml = "<?xml version=\"1.0\"?>\r\n<Navitrel><Items>";
    for (const FileRow& row : rows)
        xml += row.name.empty() ? "<Item><Type>Separator</Type></Item>"
                                : "<Item><Type>ShortCut</Type><Name>" + row.name + "</Name><Path>" + Utf8(row.path) +
                                      "</Path>" +
                                      (row.bitmap.empty() ? "" : "<Bitmap>" + Utf8(row.bitmap) + "</Bitmap>") +
                                      "</Item>";
    xml += "</Items></Navitrel>\r\n";
    ::CreateDirectoryW(appData.NavitrelFolder().c_str(), nullptr);
    return testsupport::WriteFileBytes(appData.ItemsFile(), xml);
}

// The Name of every Item of a saved file, in order ("" for a separator).
std::vector<std::string> SavedNames(const std::string& xml) {
    std::vector<std::string> names;
    size_t at = 0;
    while ((at = xml.find("<Item>", at)) != std::string::npos) {
        const size_t end = xml.find("</Item>", at);
        const std::string item = xml.substr(at, end - at);
        const size_t name = item.find("<Name>");
        names.push_back(name == std::string::npos ? ""
                                                  : item.substr(name + 6, item.find("</Name>") - name - 6));
        at = end;
    }
    return names;
}

int BitmapWidth(HBITMAP bitmap) {
    BITMAP info{};
    return bitmap && ::GetObjectW(bitmap, sizeof(info), &info) == sizeof(info) ? info.bmWidth : 0;
}

std::vector<std::string> NamesOf(const std::vector<FileRow>& rows) {
    std::vector<std::string> names;
    for (const FileRow& row : rows) names.push_back(row.name);
    return names;
}

}  // namespace

// Rows the bar gets at start (the first-start entries, a short file's rows at
// once, a long file's a slice at a time) are no change to its files; a row
// put in once they are all there is one.
TEST(BarItemsLoad, RowsOfTheFileAreNoChangeButARowAddedAfterwardsIs) {
    struct Case {
        const char* title;
        int rows;  // -1: no items file
    };
    const Case cases[] = {{"first start", -1}, {"short file", 3}, {"long file", 600}};
    SampleTargets samples(L"load-changes", 5, {L"txt"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        testsupport::ScopedAppDataFolder appData;
        ASSERT_TRUE(appData.Ready());
        const std::vector<FileRow> rows = ManyRows(samples.Files(), c.rows < 0 ? 0 : c.rows);
        if (c.rows >= 0) {
            ASSERT_TRUE(WriteItemsFile(appData, rows));
        }

        HostedBar bar;
        ASSERT_TRUE(bar.Opened());
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !bar.Band().ItemsLoading(); }, 60000));
        testsupport::PumpPending();
        EXPECT_EQ(bar.Count(), c.rows < 0 ? 7 : int(rows.size()));
        EXPECT_FALSE(bar.Band().ChangedSinceLoad()) << "rows put in at start counted as a change";

        ASSERT_GE(bar.Band().Items().InsertSeparator(-1), 0);
        EXPECT_TRUE(bar.Band().ChangedSinceLoad()) << "a row added after the load did not count";
    }
}

// The host's turn that opens a bar returns before a short file's targets are
// resolved; the rows, their targets and the file's settings come in the bar's
// own turns, and the host then shows the file's caption. A host that paints
// the bar in its own turn sees the file's colours, never the defaults.
TEST(BarItemsLoad, TheHostsTurnThatOpensTheBarLeavesTheFileToTheBarsTurns) {
    constexpr COLORREF kFileBackground = RGB(10, 120, 200);
    SampleTargets samples(L"opening-turn", 5, {L"txt"});
    for (bool paintInTheHostsTurn : {false, true}) {
        SCOPED_TRACE(paintInTheHostsTurn ? "the host paints the bar in its turn" : "the bar paints in its turn");
        testsupport::ScopedAppDataFolder appData;
        ASSERT_TRUE(appData.Ready());
        const std::vector<FileRow> rows = ManyRows(samples.Files(), 100);
        ASSERT_TRUE(WriteItemsFile(appData, rows));
        ASSERT_LE(testsupport::ReadFileBytes(appData.ItemsFile()).size(), 16u * 1024) << "a short file";
        std::string settings = testsupport::GoldenBytes(L"settings-full.xml");
        const size_t colour = settings.find("<BGColor>15790320<");
        ASSERT_NE(colour, std::string::npos);
        settings.replace(colour, 17, "<BGColor>" + std::to_string(kFileBackground));
        ASSERT_TRUE(testsupport::WriteFileBytes(appData.SettingsFile(), settings));

        HostedBar bar;
        ASSERT_TRUE(bar.Opened());
        // Not one message delivered since the host's turn began.
        int resolved = 0;
        for (int row = 0; row < bar.Band().Items().Count(); ++row)
            if (const BarItem* item = bar.Band().Items().At(row); item && !item->target.Empty()) ++resolved;
        EXPECT_EQ(resolved, 0) << "the host's turn waited for targets of the file";
        EXPECT_TRUE(bar.Band().ItemsLoading());
        if (paintInTheHostsTurn) {
            ::UpdateWindow(bar.Bar());
            testsupport::WindowPixels pixels(bar.Bar());
            ASSERT_TRUE(pixels.Valid());
            EXPECT_EQ(pixels.At(pixels.Width() / 2, pixels.Height() - 2), kFileBackground)
                << "the first paint used other colours than the file's";
        }

        ASSERT_TRUE(bar.WaitUntilLoaded(60000));
        ASSERT_EQ(bar.Count(), int(rows.size()));
        for (size_t row = 0; row < rows.size(); ++row) {
            SCOPED_TRACE(testing::Message() << "row " << row);
            const BarItem* item = bar.Band().Items().At(int(row));
            if (rows[row].name.empty()) continue;
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(::lstrcmpiW(item->target.ParsingName().c_str(), rows[row].path.c_str()), 0)
                << "the row does not open its file";
        }
        EXPECT_EQ(bar.Folder().Bar().Title(), L"100% %s & <bar>");
        EXPECT_EQ(bar.Band().Settings().DrawnColors().background, kFileBackground);
    }
}

// Rows on the screen whose targets turn out missing change there (the
// waiting picture gives way to the unavailable one) with no icon to follow:
// once the load ended, the bar shows what a full repaint shows.
TEST(BarItemsLoad, RowsOnTheScreenShowWhatTheirTargetsTurnedOutToBe) {
    testsupport::ScopedAppDataFolder appData;
    ASSERT_TRUE(appData.Ready());
    std::vector<FileRow> rows;
    for (int i = 0; i < 300; ++i)
        rows.push_back({"Row " + std::to_string(i), L"C:\\navitrel-missing\\file " + std::to_wstring(i) + L".txt", L""});
    ASSERT_TRUE(WriteItemsFile(appData, rows));
    ASSERT_GT(testsupport::ReadFileBytes(appData.ItemsFile()).size(), 16u * 1024) << "a long file, read in turns";

    HostedBar bar;
    ASSERT_TRUE(bar.Opened());
    ASSERT_TRUE(bar.WaitUntilLoaded(60000));
    testsupport::PumpFor(300);
    const BarItem* first = bar.Band().Items().At(0);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->target.Empty() && !first->targetPending) << "the first row is an unavailable one";

    testsupport::WindowPixels shown(bar.Bar());
    ::RedrawWindow(bar.Bar(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
    testsupport::WindowPixels repainted(bar.Bar());
    ASSERT_TRUE(shown.Valid() && repainted.Valid());
    int differing = 0;
    for (int y = 0; y < shown.Height(); ++y)
        for (int x = 0; x < shown.Width(); ++x)
            if (shown.At(x, y) != repainted.At(x, y)) ++differing;
    EXPECT_EQ(differing, 0) << "rows on the screen still showed them waiting";
}

// The bar is saved at once, long before the file could be read and resolved
// whole (the first target is held back, so the load is surely still on): every
// row of the file is written, in its order.
TEST(BarItemsLoad, SavingWhileALongFileLoadsKeepsEveryRowOfIt) {
    testsupport::ScopedAppDataFolder appData;
    ASSERT_TRUE(appData.Ready());
    SampleTargets samples(L"load-save", 20, {L"txt", L"ini"});
    const std::vector<FileRow> rows = ManyRows(samples.Files(), 1500);
    ASSERT_TRUE(WriteItemsFile(appData, rows));
    testsupport::WorkerStepGate gate({{WorkerStep::ResolveTarget, samples.Files()[0], true, true}});

    HostedBar bar;
    ASSERT_TRUE(bar.Opened());
    ASSERT_TRUE(bar.Band().ItemsLoading());
    bar.Band().SaveFiles();  // "Save Current Config."
    EXPECT_TRUE(bar.Band().ItemsLoading()) << "the save did not happen while the file loaded";
    EXPECT_EQ(SavedNames(testsupport::ReadFileBytes(appData.ItemsFile())), NamesOf(rows));
    gate.Release();

    ASSERT_TRUE(testsupport::PumpUntil([&] { return !bar.Band().ItemsLoading(); }, 60000));
    EXPECT_EQ(bar.Count(), int(rows.size()));
    EXPECT_FALSE(bar.Band().ChangedSinceLoad()) << "rows of the file counted as a change";
}

// Rows taken out and put back elsewhere while their targets and pictures are
// read: each target and picture reaches the row that stored it; a removed
// row's are dropped.
TEST(BarItemsLoad, RowsMovedOrRemovedWhileTargetsComeGetTheirOwn) {
    testsupport::ScopedAppDataFolder appData;
    ASSERT_TRUE(appData.Ready());
    SampleTargets samples(L"load-move", 20, {L"txt", L"ini"});
    std::vector<FileRow> rows = ManyRows(samples.Files(), 1500);
    // Every third row has a picture of its own width: 9, 10 or 11 pixels.
    std::vector<std::wstring> pictures;
    for (int width = 9; width <= 11; ++width) {
        pictures.push_back(appData.NavitrelFolder() + L"\\picture-" + std::to_wstring(width) + L".bmp");
        ::CreateDirectoryW(appData.NavitrelFolder().c_str(), nullptr);
        ASSERT_TRUE(testsupport::WriteBitmapFile(pictures.back(), width, 4, RGB(0x7f, 0x7f, 0x7f)));
    }
    for (FileRow& row : rows)
        if (!row.name.empty() && std::stoi(row.name.substr(4)) % 3 == 0)
            row.bitmap = pictures[size_t(std::stoi(row.name.substr(4)) / 3) % pictures.size()];
    ASSERT_TRUE(WriteItemsFile(appData, rows));

    HostedBar bar;
    ASSERT_TRUE(bar.Opened());
    bar.Band().FinishItemsRead();  // every row there, most targets still to come
    ASSERT_EQ(bar.Count(), int(rows.size()));
    ASSERT_TRUE(bar.Band().ItemsLoading());

    // As a drag moves an entry: the last shortcut (before the closing
    // separator) to the top; then the first file row goes.
    const int last = bar.Count() - 2;
    std::unique_ptr<BarItem> moved(new BarItem);
    *moved = std::move(*ItemList(bar.Bar()).At(last));
    ItemList(bar.Bar()).Remove(last, FALSE);
    ItemList(bar.Bar(), bar.Band().Settings()).Insert(std::move(moved), 0);
    ItemList(bar.Bar()).Remove(1, TRUE);  // "Row 0"

    ASSERT_TRUE(testsupport::PumpUntil([&] { return !bar.Band().ItemsLoading(); }, 60000));
    ASSERT_EQ(bar.Count(), int(rows.size()) - 1);
    int checked = 0;
    for (int row = 0; row < bar.Count(); ++row) {
        const BarItem* item = ItemList(bar.Bar()).At(row);
        if (!item) continue;  // a separator
        const int number = std::stoi(item->name.substr(4));
        ASSERT_NE(number, 0) << "the removed row came back";
        EXPECT_FALSE(item->targetPending) << item->name;
        EXPECT_EQ(item->target.ParsingName(), samples.Files()[size_t(number) % samples.Files().size()])
            << item->name << " at row " << row << " got another row's target";
        const int pictureWidth = number % 3 == 0 ? 9 + (number / 3) % 3 : 0;
        EXPECT_EQ(BitmapWidth(item->imageBitmap.Get()), pictureWidth) << item->name << "'s picture";
        ++checked;
    }
    EXPECT_EQ(checked, 1499);
}

// Closed before its file is half read: the worker lets go of the module on
// its own, and the file (the bar changed nothing) keeps its bytes.
TEST(BarItemsLoad, ClosingWhileALongFileLoadsLeavesNothingRunning) {
    testsupport::ScopedAppDataFolder appData;
    ASSERT_TRUE(appData.Ready());
    SampleTargets samples(L"load-close", 20, {L"txt"});
    ASSERT_TRUE(WriteItemsFile(appData, ManyRows(samples.Files(), 3000)));
    const std::string bytes = testsupport::ReadFileBytes(appData.ItemsFile());
    const LONG locksBefore = ModuleLockCount();
    {
        HostedBar bar;
        ASSERT_TRUE(bar.Opened());
        EXPECT_TRUE(bar.Band().ItemsLoading());
        EXPECT_GT(ModuleLockCount(), locksBefore);
        testsupport::PumpFor(30);
        bar.Close();
    }
    EXPECT_TRUE(testsupport::PumpUntil([&] { return ModuleLockCount() == locksBefore; }, 30000))
        << "the loader still holds the module";
    EXPECT_EQ(testsupport::ReadFileBytes(appData.ItemsFile()), bytes);
}

// While a long file's targets are resolved (the last one is held), the rows
// on the screen get their icons; a row far out of sight whose target came
// waits for its icon until the load's targets are in.
TEST(BarItemsLoad, IconsOfRowsOnTheScreenComeFirstTheRestAfterTheTargets) {
    testsupport::ScopedAppDataFolder appData;
    ASSERT_TRUE(appData.Ready());
    SampleTargets samples(L"load-icons", 21, {L"txt", L"ini", L"bmp"});
    std::vector<std::wstring> paths = samples.Files();
    ASSERT_EQ(paths.size(), 21u);
    const std::wstring last = paths.back();
    paths.pop_back();
    std::vector<FileRow> rows = ManyRows(paths, 600);
    rows.push_back({"Last", last, L""});
    ASSERT_TRUE(WriteItemsFile(appData, rows));
    testsupport::WorkerStepGate gate({{WorkerStep::ResolveTarget, last, true, true}});

    HostedBar bar;
    ASSERT_TRUE(bar.Opened());
    const auto item = [&](int row) { return ItemList(bar.Bar()).At(row); };
    const auto iconIn = [&](int row) {
        const BarItem* entry = item(row);
        return entry && !entry->targetPending && !entry->iconPending;
    };
    const int top = int(::SendMessageW(bar.Bar(), LB_GETTOPINDEX, 0, 0));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return iconIn(top) && iconIn(top + 1) && iconIn(top + 2); }, 20000))
        << "rows on the screen got no icons while the load went on";
    constexpr int kFarRow = 550;
    ASSERT_TRUE(testsupport::PumpUntil([&] { return item(kFarRow) && !item(kFarRow)->targetPending; }, 30000));
    testsupport::PumpFor(500);
    ASSERT_TRUE(bar.Band().ItemsLoading());
    EXPECT_TRUE(item(kFarRow)->iconPending) << "a row out of sight had its icon before the targets were in";

    gate.Release();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !bar.Band().ItemsLoading(); }, 30000));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return iconIn(kFarRow); }, 30000)) << "the icon never came";
}

// A UNC target on a share that does not answer (held until the end): its row
// is there as soon as the bar is, with its stored name, still waiting, and is
// saved back as it was read.
TEST(BarItemsLoad, ATargetOnAShareThatDoesNotAnswerHoldsUpNoRow) {
    testsupport::ScopedAppDataFolder appData;
    ASSERT_TRUE(appData.Ready());
    SampleTargets samples(L"load-unc", 2, {L"txt"});
    const std::wstring unanswered = L"\\\\192.0.2.1\\share\\x.txt";
    ASSERT_TRUE(WriteItemsFile(
        appData, {{"Near", samples.Files()[0], L""}, {"Far", unanswered, L""}, {"Also near", samples.Files()[1], L""}}));
    testsupport::WorkerStepGate gate({{WorkerStep::ResolveTarget, unanswered, true, false}});

    HostedBar bar;
    ASSERT_TRUE(bar.Opened());
    // The rows and the near targets come while the share holds its answer.
    EXPECT_TRUE(testsupport::PumpUntil([&] {
        const ItemList items(bar.Bar());
        return bar.Count() == 3 && !items.At(0)->target.Empty() && !items.At(2)->target.Empty();
    }, 10000));
    EXPECT_EQ(gate.Held(), 1u) << "the rows came before the worker reached the share";
    EXPECT_FALSE(gate.TimedOut()) << "the bar waited for the share";
    ASSERT_EQ(bar.Count(), 3);
    EXPECT_EQ(ItemList(bar.Bar()).At(0)->target.ParsingName(), samples.Files()[0]);
    const BarItem* unansweredItem = ItemList(bar.Bar()).At(1);
    EXPECT_EQ(unansweredItem->name, L"Far");
    EXPECT_TRUE(unansweredItem->targetPending);
    EXPECT_EQ(unansweredItem->unresolvedPath, unanswered);
    EXPECT_EQ(ItemList(bar.Bar()).At(2)->target.ParsingName(), samples.Files()[1]);

    bar.Band().SaveFiles();
    EXPECT_FALSE(gate.TimedOut()) << "the save waited for the share";
    EXPECT_NE(testsupport::ReadFileBytes(appData.ItemsFile()).find("<Path>" + Utf8(unanswered) + "</Path>"),
              std::string::npos);
}

// AppData on a share that stops answering while the file is read: a save
// waits a few seconds, then the bar goes on as with a file it could not read
// and writes nothing over it; closing the bar does not wait either.
TEST(BarItemsLoad, AFileOnAShareThatStopsAnsweringIsGivenUpOnAndNotWrittenOver) {
    testsupport::ScopedAppDataFolder appData;
    ASSERT_TRUE(appData.Ready());
    SampleTargets samples(L"load-stall", 5, {L"txt"});
    ASSERT_TRUE(WriteItemsFile(appData, ManyRows(samples.Files(), 1500)));
    const std::string bytes = testsupport::ReadFileBytes(appData.ItemsFile());
    const LONG locksBefore = ModuleLockCount();
    testsupport::WorkerStepGate gate({{WorkerStep::ReadItemsFile, appData.ItemsFile(), true, true}});
    {
        HostedBar bar;
        ASSERT_TRUE(bar.Opened());
        ASSERT_TRUE(gate.WaitUntilHeld(1, 10000));
        bar.Band().MarkChanged();
        {
            // The menu's save says that it left the file alone.
            testsupport::ModalBoxWatcher boxes(IDOK);
            bar.Band().SaveFiles();  // "Save Current Config."
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_NE(boxes.Last().text.find(L"items file could not be read"), std::wstring::npos)
                << boxes.Last().text;
        }
        EXPECT_FALSE(gate.TimedOut()) << "the save waited for the share";
        EXPECT_EQ(bar.Band().ItemsFileState(), BarFileState::KeptAway);
        EXPECT_EQ(testsupport::ReadFileBytes(appData.ItemsFile()), bytes);
        bar.Close();
        EXPECT_EQ(gate.Held(), 1u);
        EXPECT_FALSE(gate.TimedOut()) << "closing the bar waited for the share";
    }
    EXPECT_EQ(testsupport::ReadFileBytes(appData.ItemsFile()), bytes);
    gate.Release();
    EXPECT_TRUE(testsupport::PumpUntil([&] { return ModuleLockCount() == locksBefore; }, 10000));
}

// No worker thread to be had: the bar says so, reads what is on this machine
// and leaves a network target alone (saved back as it was read).
TEST(BarItemsLoad, WithoutAWorkerThreadTheNetworkIsLeftAloneAndTheUserTold) {
    testsupport::ScopedAppDataFolder appData;
    ASSERT_TRUE(appData.Ready());
    SampleTargets samples(L"load-nothread", 2, {L"txt"});
    const std::wstring share = L"\\\\192.0.2.1\\share\\y.txt";
    ASSERT_TRUE(WriteItemsFile(
        appData, {{"Near", samples.Files()[0], L""}, {"Far", share, L""}, {"Also near", samples.Files()[1], L""}}));
    testsupport::WorkerStepGate gate({{WorkerStep::StartThread, L"", false, false}});
    testsupport::ModalBoxWatcher boxes;

    HostedBar bar;
    ASSERT_TRUE(bar.Opened());
    ASSERT_TRUE(bar.WaitUntilLoaded());
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_NE(boxes.Last().text.find(L"network"), std::wstring::npos) << boxes.Last().text;
    EXPECT_EQ(gate.Seen(WorkerStep::ResolveTarget, share), 0u) << "the share was asked on the bar's thread";
    EXPECT_EQ(gate.Seen(WorkerStep::ResolveTarget), 2u);
    ASSERT_EQ(bar.Count(), 3);
    EXPECT_EQ(ItemList(bar.Bar()).At(0)->target.ParsingName(), samples.Files()[0]);
    EXPECT_EQ(ItemList(bar.Bar()).At(1)->unresolvedPath, share);
    EXPECT_EQ(ItemList(bar.Bar()).At(2)->target.ParsingName(), samples.Files()[1]);

    bar.Band().SaveFiles();
    EXPECT_NE(testsupport::ReadFileBytes(appData.ItemsFile()).find("<Path>" + Utf8(share) + "</Path>"),
              std::string::npos);
}

// Memory runs out on the bar's thread as the rows of a long file come in: the
// load ends without them, and the file, not read whole, is not written over
// by the rows the bar has (nor by the first-start ones).
TEST(BarItemsLoad, ALoadCutShortByMemoryCountsAsNotRead) {
    testsupport::ScopedAppDataFolder appData;
    ASSERT_TRUE(appData.Ready());
    SampleTargets samples(L"load-nomemory", 5, {L"txt"});
    ASSERT_TRUE(WriteItemsFile(appData, ManyRows(samples.Files(), 3000)));
    const std::string bytes = testsupport::ReadFileBytes(appData.ItemsFile());
    testsupport::WorkerStepGate gate({{WorkerStep::ReadItemsFile, appData.ItemsFile(), true, true}});

    HostedBar bar;
    ASSERT_TRUE(bar.Opened());
    ASSERT_TRUE(gate.WaitUntilHeld(1, 10000));
    {
        // The bar's per-row tables for 3,000 rows are larger than this.
        bandtest::FailLargeAllocations failing(16 * 1024);
        gate.Release();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !bar.Band().ItemsLoading(); }, 60000));
        EXPECT_GT(failing.Failed(), 0u) << "memory never ran out";
    }
    EXPECT_EQ(bar.Band().ItemsFileState(), BarFileState::KeptAway);
    {
        testsupport::ModalBoxWatcher boxes(IDOK);
        bar.Band().SaveFiles();
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_NE(boxes.Last().text.find(L"items file could not be read"), std::wstring::npos) << boxes.Last().text;
    }
    EXPECT_EQ(testsupport::ReadFileBytes(appData.ItemsFile()), bytes);
}
