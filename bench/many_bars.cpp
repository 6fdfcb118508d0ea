// Many windows: ten bars open in one process on an items file of 1,000
// shortcuts, as ten folder windows of one Explorer would.
//
// The first bar reads the file and resolves its targets; every later bar of
// the process takes the rows (targets and icons with them) from the first.
// Each bar is timed from SetSite until it holds every row with its target
// (usable: each row shows its name and opens on a click). The ratio printed
// is the slowest of the second to tenth bars against the first (goal: at
// most 0.2). Memory: the committed private bytes the ten bars add together,
// against what the first one added alone (goal: at most 1.5). A bar that does
// not come to hold every row with its target fails the benchmark.
#include <windows.h>
#include <ole2.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BarFilesAside.h"
#include "BenchClock.h"
#include "BenchReport.h"
#include "HostedBar.h"
#include "MessagePump.h"
#include "ProcessMemory.h"
#include "SampleFiles.h"

namespace {

constexpr int kRows = 1000;
constexpr int kBars = 10;
const std::vector<std::wstring> kTypes = {L"txt", L"bmp", L"exe", L"ini", L"dll", L"bat", L"htm", L"xml", L"png", L"wav"};
constexpr double kUsableTimeoutMs = 120000;
constexpr double kIconsTimeoutMs = 60000;

bool Usable(const bench::HostedBar& bar) {
    return !bar.Loading() && bar.Rows() == kRows && bar.RowsThatOpen() == kRows;
}

}  // namespace

int wmain() {
    ::OleInitialize(nullptr);
    bench::BenchReport report;
    bench::BarFilesAside files;
    bench::SampleFiles samples(L"many-bars", kRows, kTypes);
    if (!files.Ready() || !samples.Made() || !files.WriteItems(samples.Paths(), kRows)) {
        report.Fail("many bars: no sample files or items file");
        return report.ExitCode();
    }
    // A first bar opened and closed: the shell's own first-use costs are paid.
    {
        bench::HostedBar warm;
        if (!warm.Open() || !bench::PumpUntil([&] { return Usable(warm); }, kUsableTimeoutMs))
            report.Fail("many bars: the warm-up bar did not hold its rows");
        bench::PumpUntil([&] { return warm.IconsDone(); }, kIconsTimeoutMs);
    }
    bench::PumpFor(500);

    std::vector<std::unique_ptr<bench::HostedBar>> bars;
    std::vector<double> times;
    const unsigned long long before = host::PrivateBytes();
    unsigned long long afterFirst = before;
    for (int i = 0; i < kBars && !report.Failed(); ++i) {
        bars.push_back(std::make_unique<bench::HostedBar>());
        bench::HostedBar& bar = *bars.back();
        if (!bar.OpenWindow()) {
            report.Fail(bench::Text("many bars: folder window %d did not open", i + 1));
            break;
        }
        const LARGE_INTEGER start = bench::Now();
        const bool usable = bar.Site() && bench::PumpUntil([&] { return Usable(bar); }, kUsableTimeoutMs);
        times.push_back(bench::MillisecondsSince(start));
        if (!usable) {
            report.Fail(bench::Text("many bars: bar %d held %d rows, %d of them open", i + 1, bar.Rows(),
                                    bar.RowsThatOpen()));
            break;
        }
        bench::PumpUntil([&] { return bar.IconsDone(); }, kIconsTimeoutMs);
        bench::PumpFor(200);
        if (i == 0) afterFirst = host::PrivateBytes();
        std::printf("bar %2d usable in %8.1f ms\n", i + 1, times.back());
    }
    if (!report.Failed()) {
        const unsigned long long afterAll = host::PrivateBytes();
        const double later = *std::max_element(times.begin() + 1, times.end());
        report.Ratio(bench::Text("second to tenth bar usable / first (%.0f ms / %.0f ms)", later, times[0]),
                     later / times[0], 0.2);
        const double one = double(afterFirst - before);
        const double ten = double(afterAll - before);
        report.Ratio(bench::Text("ten bars' memory / one bar's (%.1f MB / %.1f MB)", ten / 1048576.0, one / 1048576.0),
                     one > 0 ? ten / one : 0, 1.5);
    }
    bars.clear();
    bench::PumpFor(500);
    ::OleUninitialize();
    return report.ExitCode();
}
