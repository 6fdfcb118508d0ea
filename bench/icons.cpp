// Icons benchmark: the shell icons of 1,000 shortcuts to files of 10 types.
//
// Bar: every item handed to a background icon loader (as the bar window does
// after its rows are loaded) until every icon has been delivered to the window
// and matched to its item; the icons come from the process's icon cache, so
// each of the 10 distinct icons is extracted once. Everything is freed after
// each round, so every round starts with an empty cache.
//
// Floor: the 10 distinct icons extracted (one file of each type) and the 1,000
// GetIconLocation calls (with the extractor each needs) on this thread.
//
// The two are measured in alternating rounds of one run; the ratio of their
// medians is printed (goal: at most 1.2).
#include <windows.h>
#include <ole2.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "BenchReport.h"
#include "SampleFiles.h"
#include "model/BarItem.h"
#include "model/IconCache.h"
#include "model/IconWorker.h"
#include "model/ShortcutItem.h"
#include "support/Handles.h"

namespace {

using bench::Median;
using bench::Milliseconds;
using bench::Now;

constexpr int kShortcuts = 1000;
constexpr int kRounds = 7;
const std::vector<std::wstring> kTypes = {L"txt", L"bmp", L"exe", L"ini", L"dll", L"bat", L"htm", L"xml", L"png", L"wav"};
const int kTypeCount = int(kTypes.size());

// The bar's side: items waiting for icons, matched by identity as they arrive.
struct Receiver {
    std::map<UINT64, BarItem*> waiting;
    size_t delivered = 0;
    IconWorker* loader = nullptr;
};

LRESULT CALLBACK ReceiverProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kIconsArrivedMessage) {
        auto* receiver = reinterpret_cast<Receiver*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (!receiver->loader) return 0;
        for (IconResult& result : receiver->loader->TakeArrived()) {
            auto found = receiver->waiting.find(result.identity);
            if (found == receiver->waiting.end()) continue;
            found->second->icon = std::move(result.icon);
            found->second->iconPending = false;
            ++receiver->delivered;
        }
        return 0;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

double BarRound(HWND window, Receiver& receiver, std::vector<std::unique_ptr<BarItem>>& items, size_t& icons) {
    receiver.waiting.clear();
    receiver.delivered = 0;
    for (auto& item : items) {
        item->icon.Reset();
        item->iconPending = true;
        receiver.waiting[item->identity] = item.get();
    }
    const LARGE_INTEGER start = Now();
    IconWorker loader;
    receiver.loader = &loader;
    for (auto& item : items) loader.Request(window, *item, kShortcutIconSize);
    MSG msg;
    while (receiver.delivered < items.size() && ::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
    const double elapsed = Milliseconds(start, Now());
    icons = CachedIconCount();
    loader.Stop();
    receiver.loader = nullptr;
    for (auto& item : items) item->icon.Reset();
    return elapsed;
}

double FloorRound(const std::vector<ShellPidl>& targets) {
    const LARGE_INTEGER start = Now();
    std::vector<UniqueHIcon> distinct;
    for (int i = 0; i < kTypeCount && i < int(targets.size()); ++i) {
        IconSource source;
        if (targets[size_t(i)].FindIconSource(source)) distinct.push_back(ExtractIconAt(source, kShortcutIconSize));
    }
    for (const ShellPidl& target : targets) {
        IconSource source;
        target.FindIconSource(source);
    }
    return Milliseconds(start, Now());
}

}  // namespace

int wmain() {
    if (FAILED(::OleInitialize(nullptr))) return 2;
    bench::BenchReport report;
    {
        bench::SampleFiles samples(L"icons", kShortcuts, kTypes);
        std::vector<ShellPidl> targets;
        std::vector<std::unique_ptr<BarItem>> items;
        for (const std::wstring& path : samples.Paths()) {
            ShellPidl target;
            if (!target.ParsePath(path.c_str())) continue;
            items.push_back(NewShortcutItem(target.Get(), IconTiming::Later));
            targets.push_back(std::move(target));
        }
        WNDCLASSW wc{};
        wc.lpfnWndProc = ReceiverProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"NavitrelIconsBench";
        ::RegisterClassW(&wc);
        Receiver receiver;
        UniqueHWnd window(::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                            wc.hInstance, nullptr));
        ::SetWindowLongPtrW(window.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&receiver));

        size_t icons = 0;
        BarRound(window.Get(), receiver, items, icons);  // warm-up
        FloorRound(targets);
        std::vector<double> bar, floor;
        for (int round = 0; round < kRounds; ++round) {
            bar.push_back(BarRound(window.Get(), receiver, items, icons));
            floor.push_back(FloorRound(targets));
        }
        std::printf("icons: %d shortcuts to files of %d types, %d rounds\n", int(items.size()), kTypeCount, kRounds);
        std::printf("floor    median %9.1f ms  (%d distinct icons extracted + %d GetIconLocation)\n", Median(floor),
                    kTypeCount, int(targets.size()));
        std::printf("bar      median %9.1f ms  (background loader until every icon is delivered; %d icons cached)\n",
                    Median(bar), int(icons));
        report.Ratio("icons / floor", Median(bar) / Median(floor), 1.2);
        if (int(items.size()) != kShortcuts)
            report.Fail(bench::Text("%d of %d shortcuts were made", int(items.size()), kShortcuts));
    }
    ::OleUninitialize();
    return report.ExitCode();
}
