// Many windows: ten bars open in one process on an items file of 1,000
// shortcuts, as ten folder windows of one Explorer would.
//
// The first bar reads the file and resolves its targets; every later bar of
// the process takes the rows (targets and icons with them) from the first.
// Each bar is timed from SetSite until it holds every row with its target
// (usable: each row shows its name and opens on a click). The ratio printed
// is the slowest of the second to tenth bars against the first (goal: at
// most 0.2). Memory: the committed private bytes the ten bars add together,
// against what one bar adds alone (goal: at most 1.5), each figure in a
// process of its own (this program run again) after the memory benchmark's
// set-up, once every bar is usable, its icons came and its workers ended. A bar that does not come to
// hold every row with its target fails the benchmark.
#include <windows.h>
#include <ole2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "BarFilesAside.h"
#include "BenchClock.h"
#include "BenchReport.h"
#include "HeapSlack.h"
#include "HostedBar.h"
#include "MeasuringProcess.h"
#include "MessagePump.h"
#include "ProcessMemory.h"
#include "SampleFiles.h"
#include "model/ShellPidl.h"

namespace {

constexpr int kRows = 1000;
constexpr int kBars = 10;
const std::vector<std::wstring> kTypes = {L"txt", L"bmp", L"exe", L"ini", L"dll", L"bat", L"htm", L"xml", L"png", L"wav"};
constexpr double kUsableTimeoutMs = 120000;
constexpr double kIconsTimeoutMs = 60000;
constexpr double kSettleTimeoutMs = 60000;
// The bars' workers end on their own once idle: they are waited for.
constexpr double kSteadyThreadsMs = kSettleTimeoutMs;

bool Usable(const bench::HostedBar& bar) {
    return !bar.Loading() && bar.Rows() == kRows && bar.RowsThatOpen() == kRows;
}

// The sample files and the items file, or false (reported).
bool WriteFiles(bench::BenchReport& report, bench::BarFilesAside& files, bench::SampleFiles& samples) {
    if (files.Ready() && samples.Made() && files.WriteItems(samples.Paths(), kRows)) return true;
    report.Fail("many bars: no sample files or items file");
    return false;
}

// A first bar on the whole file opened and closed: the shell's own first-use
// costs are paid before the timing.
bool WarmUp(bench::BenchReport& report) {
    {
        bench::HostedBar warm;
        if (!warm.Open() || !bench::PumpUntil([&] { return Usable(warm); }, kUsableTimeoutMs)) {
            report.Fail("many bars: the warm-up bar did not hold its rows");
            return false;
        }
        bench::PumpUntil([&] { return warm.IconsDone(); }, kIconsTimeoutMs);
    }
    bench::PumpFor(500);
    return true;
}

// One measuring process: the private bytes count bars add once each is
// usable, its icons came and the workers ended; printed on the figures line.
// The set-up is the memory benchmark's: the sample files' ID lists parsed
// (and kept) and a bar of a few rows opened and closed, so that the bars
// measured find no heap that a bar of the same rows freed.
int MeasureMemory(int count) {
    bench::BenchReport report;
    unsigned long long bytes = 0;
    {
        bench::BarFilesAside files;
        bench::SampleFiles samples(L"many-bars", kRows, kTypes);
        if (!WriteFiles(report, files, samples)) return 1;
        std::vector<ShellPidl> sources;
        for (const std::wstring& path : samples.Paths()) {
            ShellPidl list;
            if (list.ParsePath(path.c_str())) sources.push_back(std::move(list));
        }
        {
            const std::vector<std::wstring> firstOfEach(samples.Paths().begin(), samples.Paths().begin() + kTypes.size());
            files.WriteItems(firstOfEach, int(kTypes.size()));
            bench::HostedBar warm;
            if (!warm.Open() || !bench::PumpUntil([&] { return !warm.Loading(); }, kUsableTimeoutMs)) return 1;
            bench::PumpUntil([&] { return warm.IconsDone(); }, kIconsTimeoutMs);
        }
        if (!files.WriteItems(samples.Paths(), kRows)) return 1;
        std::vector<std::unique_ptr<bench::HostedBar>> bars;
        for (int i = 0; i < count; ++i) {
            bars.push_back(std::make_unique<bench::HostedBar>());
            if (!bars.back()->OpenWindow()) return 1;
        }
        const int threads = bench::ThreadCount();
        bench::WaitForThreads(threads, kSteadyThreadsMs, kSettleTimeoutMs);
        const bench::HeapSlack slack;
        const unsigned long long before = host::PrivateBytes();
        for (auto& bar : bars) {
            if (!bar->Site() || !bench::PumpUntil([&] { return Usable(*bar); }, kUsableTimeoutMs)) return 1;
            bench::PumpUntil([&] { return bar->IconsDone(); }, kIconsTimeoutMs);
        }
        bench::WaitForThreads(threads, kSteadyThreadsMs, kSettleTimeoutMs);
        bytes = host::PrivateBytes() - before;
    }
    std::printf("%s %llu\n", bench::kFiguresLine, bytes);
    std::fflush(stdout);
    return 0;
}

// What count bars add, measured in a process of its own; 0 when it failed.
unsigned long long MeasuredMemory(int count) {
    std::string line;
    unsigned long long bytes = 0;
    if (!bench::RunMeasuring(L"memory " + std::to_wstring(count), line) || std::sscanf(line.c_str(), "%llu", &bytes) != 1)
        return 0;
    return bytes;
}

// Opens the ten bars one after the other in this process and reports the
// slowest later bar's time against the first's.
void TimeBars(bench::BenchReport& report) {
    bench::BarFilesAside files;
    bench::SampleFiles samples(L"many-bars", kRows, kTypes);
    if (!WriteFiles(report, files, samples) || !WarmUp(report)) return;
    std::vector<std::unique_ptr<bench::HostedBar>> bars;
    std::vector<double> times;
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
        std::printf("bar %2d usable in %8.1f ms\n", i + 1, times.back());
    }
    if (!report.Failed()) {
        const double later = *std::max_element(times.begin() + 1, times.end());
        report.Ratio(bench::Text("second to tenth bar usable / first (%.0f ms / %.0f ms)", later, times[0]),
                     later / times[0], 0.2);
    }
    bars.clear();
    bench::PumpFor(500);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 3 && std::wcscmp(argv[1], L"memory") == 0) {
        if (FAILED(::OleInitialize(nullptr))) return 2;
        const int result = MeasureMemory(int(std::wcstol(argv[2], nullptr, 10)));
        ::OleUninitialize();
        return result;
    }
    ::OleInitialize(nullptr);
    bench::BenchReport report;
    TimeBars(report);
    if (!report.Failed()) {
        const double one = double(MeasuredMemory(1));
        const double ten = double(MeasuredMemory(kBars));
        if (one <= 0 || ten <= 0) {
            report.Fail("many bars: a measuring process failed");
        } else {
            report.Ratio(bench::Text("ten bars' memory / one bar's (%.1f MB / %.1f MB)", ten / 1048576.0, one / 1048576.0),
                         ten / one, 1.5);
        }
    }
    ::OleUninitialize();
    return report.ExitCode();
}
