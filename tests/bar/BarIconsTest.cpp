// Icons made in the background for a hosted bar: rows show at once, each icon
// reaches the entry it was made for wherever that row went, and closing the
// bar while icons are being made leaves nothing behind.
#include <windows.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HostedBar.h"
#include "support/SampleTargets.h"
#include "model/IconCache.h"
#include "model/ItemList.h"
#include "model/ShortcutItem.h"
#include "support/Module.h"
#include "support/TestSupport.h"
#include "support/WorkerStepGate.h"

namespace {

using bandtest::HostedBar;

// Appends shortcuts to paths, waiting for their icons, and hands them to the loader.
void AddWaitingRows(HostedBar& bar, const std::vector<std::wstring>& paths) {
    for (const std::wstring& path : paths)
        ItemList(bar.Bar(), bar.Band().Settings()).Append(NewShortcutItem(SampleTargets::Parse(path).Get(), IconTiming::Later));
    bar.Band().RequestMissingIcons();
}

// An icon as it is drawn: its pixels on white, 32 x 32.
std::vector<COLORREF> PictureOf(HICON icon) {
    std::vector<COLORREF> pixels;
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 32, 32);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    RECT all{0, 0, 32, 32};
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    if (icon && ::DrawIconEx(dc, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL)) {
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) pixels.push_back(::GetPixel(dc, x, y));
    }
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    return pixels;
}

bool AnyRowWaiting(HWND bar) {
    const LRESULT count = ::SendMessageW(bar, LB_GETCOUNT, 0, 0);
    for (int row = 0; row < count; ++row) {
        const BarItem* item = ItemList(bar).At(row);
        if (item && item->iconPending) return true;
    }
    return false;
}

}  // namespace

TEST(BarIcons, ClosingTheBarWhileIconsAreMadeLeavesNothingBehind) {
    testsupport::ScopedAppDataFolder appData;
    ASSERT_TRUE(appData.Ready());
    SampleTargets samples(L"bar-close", 60, {L"txt", L"bmp", L"exe", L"ini", L"dll"});
    {
        // The first bar loads the shell's and GDI's caches, with an icon of every type.
        HostedBar warmUp;
        ASSERT_TRUE(warmUp.Opened());
        ASSERT_TRUE(warmUp.WaitUntilLoaded());
        AddWaitingRows(warmUp, {samples.Files().begin(), samples.Files().begin() + 5});
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !AnyRowWaiting(warmUp.Bar()); }, 10000));
    }
    testsupport::PumpPending();
    const int gdiBefore = bandtest::LiveGdiObjectCount();
    const size_t cachedBefore = CachedIconCount();
    const LONG locksBefore = ModuleLockCount();

    for (int round = 0; round < 3; ++round) {
        HostedBar bar;
        ASSERT_TRUE(bar.Opened());
        ASSERT_TRUE(bar.WaitUntilLoaded());
        AddWaitingRows(bar, samples.Files());
        EXPECT_TRUE(bar.Band().IconsLoading());
        EXPECT_GT(ModuleLockCount(), locksBefore);
        testsupport::PumpFor(DWORD(20 * round));  // some icons delivered, others waiting
        bar.Close();
    }
    // Each worker ends on its own once it has let go of the icon in hand.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return ModuleLockCount() == locksBefore; }, 10000))
        << "a background task still holds the module";
    EXPECT_EQ(CachedIconCount(), cachedBefore) << "an icon outlived its bar";
    EXPECT_EQ(bandtest::LiveGdiObjectCount(), gdiBefore);
}

TEST(BarIcons, AnEntryMovedOrRemovedWhileItsIconIsMadeGetsItsOwnIconOrNone) {
    testsupport::ScopedAppDataFolder appData;
    ASSERT_TRUE(appData.Ready());
    // Types whose shell icons differ here: a plain document, a help file, a
    // setup package (and the folder).
    SampleTargets samples(L"bar-move", 6, {L"txt", L"chm", L"msi"});
    HostedBar bar;
    ASSERT_TRUE(bar.Opened());
    const int first = int(::SendMessageW(bar.Bar(), LB_GETCOUNT, 0, 0));
    std::vector<std::wstring> paths = samples.Files();
    paths.push_back(samples.Subfolder());
    {
        // A row showing another entry's icon shows only when the types look
        // different: each sample type's icon is a picture of its own.
        const std::vector<std::wstring> types{paths[0], paths[1], paths[2], samples.Subfolder()};
        std::vector<std::vector<COLORREF>> pictures;
        for (const std::wstring& path : types) {
            SharedIcon icon = CachedShellIcon(SampleTargets::Parse(path), kShortcutIconSize);
            pictures.push_back(PictureOf(icon.Get()));
            ASSERT_FALSE(pictures.back().empty()) << "no icon drawn for " << testing::PrintToString(path);
        }
        for (size_t a = 0; a < pictures.size(); ++a)
            for (size_t b = a + 1; b < pictures.size(); ++b)
                ASSERT_NE(pictures[a], pictures[b]) << "the icons of " << testing::PrintToString(types[a])
                                                    << " and " << testing::PrintToString(types[b]) << " look alike";
    }
    AddWaitingRows(bar, paths);
    ASSERT_TRUE(AnyRowWaiting(bar.Bar()));

    // Nothing is delivered before messages are pumped: move the last new row
    // (the folder) to the top as a drag does, and remove the .txt row after it.
    const int last = first + int(paths.size()) - 1;
    std::unique_ptr<BarItem> moved(new BarItem);
    *moved = std::move(*ItemList(bar.Bar()).At(last));
    ItemList(bar.Bar()).Remove(last, FALSE);
    ItemList(bar.Bar(), bar.Band().Settings()).Insert(std::move(moved), 0);
    ItemList(bar.Bar()).Remove(first + 1, TRUE);  // "file 0.txt", now one further down

    ASSERT_TRUE(testsupport::PumpUntil([&] { return !AnyRowWaiting(bar.Bar()); }, 20000));
    const LRESULT count = ::SendMessageW(bar.Bar(), LB_GETCOUNT, 0, 0);
    ASSERT_EQ(count, LRESULT(first + int(paths.size()) - 1));
    // Row 0 is the moved folder, rows 1 to first the bar's own first rows,
    // then the files left.
    for (int row = 0; row < count; ++row) {
        if (row >= 1 && row <= first) continue;
        const BarItem* item = ItemList(bar.Bar()).At(row);
        ASSERT_NE(item, nullptr);
        SharedIcon expected = CachedShellIcon(item->target, kShortcutIconSize);
        EXPECT_TRUE(item->icon) << "row " << row;
        EXPECT_EQ(item->icon.Get(), expected.Get()) << "row " << row << " shows another entry's icon";
    }
    EXPECT_NE(ItemList(bar.Bar()).At(0)->icon.Get(),
              CachedShellIcon(SampleTargets::Parse(samples.Files()[0]), kShortcutIconSize).Get())
        << "the folder at the top shows a file's icon";
}

// An icon read from a share that does not answer holds up no closing bar: the
// bar goes at once, the worker lets go of the module once the share answers.
TEST(BarIcons, ClosingTheBarDoesNotWaitForAnIconThatDoesNotCome) {
    testsupport::ScopedAppDataFolder appData;
    ASSERT_TRUE(appData.Ready());
    SampleTargets samples(L"bar-held", 3, {L"txt"});
    const size_t cachedBefore = CachedIconCount();
    const LONG locksBefore = ModuleLockCount();
    testsupport::WorkerStepGate gate({{WorkerStep::ExtractIcon, L"", true, true}});
    {
        HostedBar bar;
        ASSERT_TRUE(bar.Opened());
        AddWaitingRows(bar, samples.Files());
        ASSERT_TRUE(gate.WaitUntilHeld(1, 10000));
        bar.Close();
        EXPECT_EQ(gate.Held(), 1u) << "closing the bar waited for the icon in hand";
        EXPECT_FALSE(gate.TimedOut()) << "closing the bar waited for the icon in hand";
    }
    gate.Release();
    EXPECT_TRUE(testsupport::PumpUntil([&] { return ModuleLockCount() == locksBefore; }, 10000));
    EXPECT_EQ(CachedIconCount(), cachedBefore) << "an icon outlived its bar";
}

// The bar is only woken by the icon loader: the message carries nothing, so
// one posted by anyone, with any parameters, finds what is queued, or nothing.
TEST(BarIcons, AWakeUpPostedByAnyoneWithAnyParametersDoesNoHarm) {
    testsupport::ScopedAppDataFolder appData;
    ASSERT_TRUE(appData.Ready());
    SampleTargets samples(L"bar-wake", 4, {L"txt", L"ini"});
    HostedBar bar;
    ASSERT_TRUE(bar.Opened());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !AnyRowWaiting(bar.Bar()); }, 20000));
    const struct {
        WPARAM wParam;
        LPARAM lParam;
    } kGarbage[] = {{0, 0}, {0, 0x10}, {WPARAM(-1), LPARAM(-1)}, {0x5A5A5A5A, LPARAM(0xDEADBEEF)}};
    for (const auto& garbage : kGarbage) {
        ASSERT_TRUE(::PostMessageW(bar.Bar(), kIconsArrivedMessage, garbage.wParam, garbage.lParam));
        testsupport::PumpPending();
        ASSERT_TRUE(::IsWindow(bar.Bar()));
    }
    AddWaitingRows(bar, samples.Files());
    for (const auto& garbage : kGarbage) ::PostMessageW(bar.Bar(), kIconsArrivedMessage, garbage.wParam, garbage.lParam);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !AnyRowWaiting(bar.Bar()); }, 20000));
    const LRESULT count = ::SendMessageW(bar.Bar(), LB_GETCOUNT, 0, 0);
    for (int row = int(count) - int(samples.Files().size()); row < count; ++row) {
        const BarItem* item = ItemList(bar.Bar()).At(row);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->icon.Get(), CachedShellIcon(item->target, kShortcutIconSize).Get()) << "row " << row;
    }
}
