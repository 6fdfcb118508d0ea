// The background icon loader: icons come back addressed to the items they were
// made for; stopping it cancels the work and leaves nothing behind.
#include <windows.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "ItemListWindow.h"
#include "support/SampleTargets.h"
#include "model/IconLoader.h"
#include "model/ShortcutItem.h"
#include "support/Module.h"
#include "support/TestSupport.h"

namespace {

// A window that collects the batches the loader posts to it.
class BatchWindow {
public:
    // Subclasses a message-only STATIC window. The object pointer goes into GWLP_USERDATA before
    // the procedure is swapped, so Proc can find it for any message it gets.
    BatchWindow() {
        window_.Reset(::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        ::GetModuleHandleW(nullptr), nullptr));
        ::SetWindowLongPtrW(window_.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        previous_ = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(window_.Get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc)));
    }
    HWND Get() const { return window_.Get(); }
    // Icons keyed by item identity; a later icon for the same identity replaces the earlier one.
    std::map<UINT64, SharedIcon> icons;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<BatchWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (msg == kIconsArrivedMessage) {
            // The batch arrives as a pointer in lParam and this window takes ownership of it: the
            // icons are moved out and the batch is deleted on return.
            std::unique_ptr<IconBatch> batch(reinterpret_cast<IconBatch*>(lParam));
            for (IconResult& result : batch->icons) self->icons[result.identity] = std::move(result.icon);
            return 0;
        }
        // Every other message goes to the STATIC window's own procedure.
        return ::CallWindowProcW(self->previous_, hwnd, msg, wParam, lParam);
    }
    UniqueHWnd window_;
    WNDPROC previous_ = nullptr;
};

// Each item is made with IconTiming::Later, so it starts with no icon and with iconPending set,
// which the first test asserts.
std::vector<std::unique_ptr<BarItem>> WaitingItems(const SampleTargets& samples) {
    std::vector<std::unique_ptr<BarItem>> items;
    for (const std::wstring& path : samples.Files())
        items.push_back(NewShortcutItem(SampleTargets::Parse(path).Get(), IconTiming::Later));
    return items;
}

}  // namespace

TEST(IconLoader, EveryIconComesBackForItsItemAndTheModuleStaysLockedMeanwhile) {
    SampleTargets samples(L"loader", 30, {L"txt", L"bmp", L"ini"});
    std::vector<std::unique_ptr<BarItem>> items = WaitingItems(samples);
    BatchWindow window;
    // Baseline of module locks; a running loader holds exactly one more.
    const LONG locks = ModuleLockCount();
    {
        IconLoader loader;
        for (const auto& item : items) {
            ASSERT_TRUE(item && item->iconPending && !item->icon);
            ASSERT_TRUE(loader.Request(window.Get(), *item, kShortcutIconSize));
        }
        EXPECT_TRUE(loader.Running());
        EXPECT_EQ(ModuleLockCount(), locks + 1) << "DllCanUnloadNow must answer S_FALSE now";
        // Messages are pumped until every item has an icon; the test fails if the limit passes
        // first.
        ASSERT_TRUE(testsupport::PumpUntil([&] { return window.icons.size() == items.size(); }, 20000));
    }
    // Destroying the loader at the end of the block gives back its module lock.
    EXPECT_EQ(ModuleLockCount(), locks);
    for (const auto& item : items) {
        // The delivered icon must be the very handle the cache holds for that target and size,
        // which proves it went to the right item.
        SharedIcon expected = CachedShellIcon(item->target, kShortcutIconSize);
        ASSERT_TRUE(expected);
        EXPECT_EQ(window.icons[item->identity].Get(), expected.Get()) << "icon of another item";
    }
}

TEST(IconLoader, StoppingMidwayFreesEveryIconMadeAndUnlocksTheModule) {
    // 300 files over four types, so the loader is still busy when Stop comes after a 30 ms sleep.
    SampleTargets samples(L"loader-stop", 300, {L"txt", L"bmp", L"exe", L"ini"});
    std::vector<std::unique_ptr<BarItem>> items = WaitingItems(samples);
    BatchWindow window;
    const size_t cached = CachedIconCount();
    const LONG locks = ModuleLockCount();
    IconLoader loader;
    for (const auto& item : items) ASSERT_TRUE(loader.Request(window.Get(), *item, kShortcutIconSize));
    ::Sleep(30);  // some icons made, batches posted and not delivered
    loader.Stop();
    EXPECT_FALSE(loader.Running());
    EXPECT_EQ(ModuleLockCount(), locks);
    // Icons made but not yet delivered must be freed by Stop, so the cache count returns to its
    // value from before the requests.
    EXPECT_EQ(CachedIconCount(), cached) << "an undelivered icon was not freed";
    // Delivers anything already posted to the window; no batch may reach it after Stop.
    testsupport::PumpPending();
    EXPECT_TRUE(window.icons.empty()) << "a batch arrived after Stop";
}
