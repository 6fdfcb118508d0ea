// The process's icon cache: one icon per identity the shell gives, shared by
// counted owners and destroyed with the last.
#include <windows.h>
#include <gtest/gtest.h>

#include "ItemListWindow.h"
#include "support/SampleTargets.h"
#include "model/IconCache.h"
#include "model/ShortcutItem.h"

TEST(IconCache, ItemsOfOneTypeShareOneIconThatGoesWithItsLastOwner) {
    // Four text files and a subfolder: files 0 and 2 are of one type, and the subfolder's icon is
    // of another identity.
    SampleTargets samples(L"icon-cache", 4, {L"txt"});
    ASSERT_EQ(samples.Files().size(), 4u);
    // The count is taken as a baseline because earlier tests may leave icons in the process cache.
    const size_t before = CachedIconCount();
    {
        SharedIcon first = CachedShellIcon(SampleTargets::Parse(samples.Files()[0]), kShortcutIconSize);
        SharedIcon second = CachedShellIcon(SampleTargets::Parse(samples.Files()[2]), kShortcutIconSize);
        SharedIcon other = CachedShellIcon(SampleTargets::Parse(samples.Subfolder()), kShortcutIconSize);
        ASSERT_TRUE(first);
        ASSERT_TRUE(other);
        EXPECT_EQ(first.Get(), second.Get()) << "two files of one type: one icon";
        // Two new cache entries: one shared by both text files and one for the folder.
        EXPECT_EQ(CachedIconCount(), before + 2);

        const HICON shared = first.Get();
        // Dropping an owner does not destroy the icon while another owner holds it; the copy made
        // below adds an owner of its own.
        first.Reset();
        EXPECT_TRUE(IconAlive(shared)) << "the second owner still holds it";
        SharedIcon copy = second;
        second.Reset();
        EXPECT_TRUE(IconAlive(shared));
        copy.Reset();
        EXPECT_FALSE(IconAlive(shared)) << "destroyed with its last owner";
        // Only the folder's icon is left in the cache; it goes when `other` leaves the block,
        // which brings the count back to the baseline.
        EXPECT_EQ(CachedIconCount(), before + 1);
    }
    EXPECT_EQ(CachedIconCount(), before);
}

TEST(IconCache, TheSameFileAtAnotherSizeIsAnotherIcon) {
    SampleTargets samples(L"icon-sizes", 1, {L"txt"});
    const ShellPidl target = SampleTargets::Parse(samples.Files()[0]);
    SharedIcon large = CachedShellIcon(target, kShortcutIconSize);
    // The size is part of the identity: the same file asked at 64 gets a second icon and not the
    // first one scaled.
    SharedIcon small = CachedShellIcon(target, 64);
    ASSERT_TRUE(large);
    ASSERT_TRUE(small);
    EXPECT_NE(large.Get(), small.Get());
}

TEST(IconCache, AnAdoptedIconIsOwnedAloneAndNotListed) {
    const size_t before = CachedIconCount();
    ItemHandles handles;
    // MakeTestItem gives the item its own icon, which the cache does not count; destroying the
    // item destroys that icon with it.
    std::unique_ptr<BarItem> item = MakeTestItem(L"own icon", &handles);
    EXPECT_EQ(CachedIconCount(), before);
    item.reset();
    EXPECT_FALSE(IconAlive(handles.icon));
}
