// The icon worker: icons come back addressed to the items they were
// made for; stopping it cancels the work and leaves nothing behind.
#include <windows.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "ItemListWindow.h"
#include "support/SampleTargets.h"
#include "model/IconWorker.h"
#include "model/ShortcutItem.h"
#include "support/Module.h"
#include "support/TestSupport.h"
#include "support/WorkerStepGate.h"

namespace {

// A window that takes the icons waiting at its worker when woken.
class BatchWindow {
public:
    BatchWindow() {
        window_.Reset(::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        ::GetModuleHandleW(nullptr), nullptr));
        ::SetWindowLongPtrW(window_.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        previous_ = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(window_.Get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc)));
    }
    HWND Get() const { return window_.Get(); }
    std::map<UINT64, SharedIcon> icons;
    IconWorker* worker = nullptr;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<BatchWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (msg == kIconsArrivedMessage) {
            if (self->worker)
                for (IconResult& result : self->worker->TakeArrived()) self->icons[result.identity] = std::move(result.icon);
            return 0;
        }
        return ::CallWindowProcW(self->previous_, hwnd, msg, wParam, lParam);
    }
    UniqueHWnd window_;
    WNDPROC previous_ = nullptr;
};

std::vector<std::unique_ptr<BarItem>> WaitingItems(const SampleTargets& samples) {
    std::vector<std::unique_ptr<BarItem>> items;
    for (const std::wstring& path : samples.Files())
        items.push_back(NewShortcutItem(SampleTargets::Parse(path).Get(), IconTiming::Later));
    return items;
}

}  // namespace

TEST(IconWorker, EveryIconComesBackForItsItemAndTheModuleStaysLockedMeanwhile) {
    SampleTargets samples(L"loader", 30, {L"txt", L"bmp", L"ini"});
    std::vector<std::unique_ptr<BarItem>> items = WaitingItems(samples);
    BatchWindow window;
    const LONG locks = ModuleLockCount();
    {
        IconWorker worker;
        window.worker = &worker;
        for (const auto& item : items) {
            ASSERT_TRUE(item && item->iconPending && !item->icon);
            ASSERT_TRUE(worker.Request(window.Get(), *item, kShortcutIconSize));
        }
        EXPECT_TRUE(worker.Running());
        EXPECT_EQ(ModuleLockCount(), locks + 1) << "DllCanUnloadNow must answer S_FALSE now";
        ASSERT_TRUE(testsupport::PumpUntil([&] { return window.icons.size() == items.size(); }, 20000));
        window.worker = nullptr;
    }
    // The worker lets go of the module as it ends, on its own.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return ModuleLockCount() == locks; }, 10000));
    for (const auto& item : items) {
        SharedIcon expected = CachedShellIcon(item->target, kShortcutIconSize);
        ASSERT_TRUE(expected);
        EXPECT_EQ(window.icons[item->identity].Get(), expected.Get()) << "icon of another item";
    }
}

TEST(IconWorker, StoppingMidwayFreesEveryIconMadeAndUnlocksTheModule) {
    SampleTargets samples(L"loader-stop", 300, {L"txt", L"bmp", L"exe", L"ini"});
    std::vector<std::unique_ptr<BarItem>> items = WaitingItems(samples);
    BatchWindow window;
    const size_t cached = CachedIconCount();
    const LONG locks = ModuleLockCount();
    IconWorker worker;
    window.worker = &worker;
    for (const auto& item : items) ASSERT_TRUE(worker.Request(window.Get(), *item, kShortcutIconSize));
    ::Sleep(30);  // some icons made and waiting, the window woken and not yet answering
    worker.Stop();
    EXPECT_FALSE(worker.Running());
    EXPECT_TRUE(testsupport::PumpUntil([&] { return ModuleLockCount() == locks; }, 10000));
    EXPECT_EQ(CachedIconCount(), cached) << "an undelivered icon was not freed";
    testsupport::PumpPending();
    EXPECT_TRUE(window.icons.empty()) << "an icon arrived after Stop";
}

// An icon read from a share that does not answer: Stop lets the worker go
// without waiting for it; the worker lets go of the module once the share
// answers, and the icon it made then reaches nobody.
TEST(IconWorker, StoppingDoesNotWaitForTheIconInHand) {
    SampleTargets samples(L"loader-held", 3, {L"txt"});
    std::vector<std::unique_ptr<BarItem>> items = WaitingItems(samples);
    BatchWindow window;
    const size_t cached = CachedIconCount();
    const LONG locks = ModuleLockCount();
    testsupport::WorkerStepGate gate({{WorkerStep::ExtractIcon, L"", true, true}});
    IconWorker worker;
    window.worker = &worker;
    for (const auto& item : items) ASSERT_TRUE(worker.Request(window.Get(), *item, kShortcutIconSize));
    ASSERT_TRUE(gate.WaitUntilHeld(1, 10000));
    worker.Stop();
    EXPECT_EQ(gate.Held(), 1u) << "Stop waited for the icon in hand";
    EXPECT_FALSE(gate.TimedOut()) << "Stop waited for the icon in hand";
    EXPECT_EQ(ModuleLockCount(), locks + 1) << "the worker still runs module code";
    gate.Release();
    EXPECT_TRUE(testsupport::PumpUntil([&] { return ModuleLockCount() == locks; }, 10000));
    EXPECT_EQ(gate.Seen(WorkerStep::ExtractIcon), 1u) << "the worker went on after Stop";
    EXPECT_EQ(CachedIconCount(), cached);
    EXPECT_TRUE(window.icons.empty());
}

// A worker with nothing to do lets its thread go (and the module with it)
// while its owner lives; the next request starts a thread again, and its
// icons come as before.
TEST(IconWorker, AnIdleWorkerEndsItsThreadAndTheNextRequestStartsOne) {
    SampleTargets samples(L"loader-idle", 12, {L"txt", L"bmp", L"ini"});
    std::vector<std::unique_ptr<BarItem>> items = WaitingItems(samples);
    BatchWindow window;
    const LONG locks = ModuleLockCount();
    IconWorker worker;
    window.worker = &worker;
    const size_t half = items.size() / 2;
    for (size_t first : {size_t(0), half}) {
        for (size_t i = first; i < first + half; ++i)
            ASSERT_TRUE(worker.Request(window.Get(), *items[i], kShortcutIconSize));
        EXPECT_TRUE(worker.Running());
        EXPECT_EQ(ModuleLockCount(), locks + 1) << "DllCanUnloadNow must answer S_FALSE now";
        ASSERT_TRUE(testsupport::PumpUntil([&] { return window.icons.size() == first + half; }, 20000));
        EXPECT_TRUE(testsupport::PumpUntil([&] { return ModuleLockCount() == locks; }, 10000))
            << "an idle worker kept its thread";
        EXPECT_FALSE(worker.Running());
    }
    for (const auto& item : items) EXPECT_TRUE(window.icons[item->identity]) << "no icon for an item";
    window.worker = nullptr;
}
