// Hostile items and settings files: a seeded mutation loop over the golden
// files. Whatever a file holds, reading it neither crashes nor hangs, and
// what the bar then saves is a well-formed file.
//
// The run seeds its generator from GoogleTest's random seed, which GoogleTest
// draws from the clock unless --gtest_random_seed gives it: each run tries
// other files, and prints its seed first so that one can be repeated.
// scripts/hostile-files.sh runs it many times over with given seeds.
#include <gtest/gtest.h>

#include <windows.h>
#include <random>
#include <string>
#include <vector>

#include "BarFileFixtures.h"
#include "ItemImageFiles.h"
#include "model/ItemList.h"
#include "model/ItemListWindow.h"
#include "model/TooltipSettings.h"
#include "model/BarSettings.h"
#include "persist/ItemsFile.h"
#include "persist/SettingsFile.h"
#include "support/AppDataFolder.h"
#include "support/BarFileMutations.h"

namespace {

// Cases of each of the four batches of one run (a batch is one test process).
constexpr int kCasesPerBatch = 50;

void RunMutatedFiles(unsigned batch) {
    testsupport::ScopedAppDataFolder appData;
    ASSERT_TRUE(appData.Ready());
    GdiplusSession gdiplus;
    ItemListWindow window;
    const std::string itemSeeds[] = {testsupport::GoldenBytes(L"items-load.xml"),
                                     testsupport::GoldenBytes(L"items-saved.xml")};
    const std::string settingsSeed = testsupport::GoldenBytes(L"settings-full.xml");
    ASSERT_FALSE(settingsSeed.empty());
    const unsigned seed = testsupport::ReportedRandomSeed() * 4 + batch;
    std::mt19937 random(seed);

    for (int n = 0; n < kCasesPerBatch; ++n) {
        SCOPED_TRACE(testing::Message() << "case " << n << " of generator seed " << seed);
        const std::string items = testsupport::MutateBarFile(random, itemSeeds[random() % 2]);
        const std::string settingsFile =
            random() % 2 ? testsupport::MutateBarFile(random, settingsSeed) : settingsSeed;
        ASSERT_TRUE(InstallBarFile(appData, appData.ItemsFile(), items));
        ASSERT_TRUE(InstallBarFile(appData, appData.SettingsFile(), settingsFile));

        // As the bar starts and closes: items, settings; then save both.
        BarSettings settings;
        TooltipSettings tooltip;
        SettingsFileBar bar;
        bar.window = window.Get();
        bar.settings = &settings;
        bar.tooltip = &tooltip;
        LoadItemsFile(window.Get(), settings);
        LoadSettingsFile(bar);
        SaveItemsFile(window.Get());
        SaveSettingsFile(bar);
        ItemList(window.Get()).FreeAll();

        // Whatever was read, what was written is whole.
        const std::wstring savedItems = SavedTree(appData.ItemsFile());
        const std::wstring savedSettings = SavedTree(appData.SettingsFile());
        ASSERT_EQ(savedItems.rfind(L"Navitrel{Items", 0), 0u) << savedItems.substr(0, 200);
        ASSERT_EQ(savedSettings.rfind(L"Navitrel{Settings{General{", 0), 0u) << savedSettings.substr(0, 200);
    }
}

}  // namespace

TEST(BarFileHostile, MutatedFilesBatch1) { RunMutatedFiles(0); }
TEST(BarFileHostile, MutatedFilesBatch2) { RunMutatedFiles(1); }
TEST(BarFileHostile, MutatedFilesBatch3) { RunMutatedFiles(2); }
TEST(BarFileHostile, MutatedFilesBatch4) { RunMutatedFiles(3); }
