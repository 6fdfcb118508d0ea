// Memory benchmark: the private bytes a bar of 1,000 and of 10,000 shortcuts
// adds to its process, against the same rows' own data held alone.
//
// Bar: a band object hosted in the host's folder window opens on an items file
// of N shortcuts to files of ten types; once every row and target is in, the
// last icon came and the bar's workers ended, the committed private memory the
// process gained since just before SetSite (rows, records, ID lists, names,
// cached surfaces and pictures, icons, the list box's own).
//
// Floor: for each of the N rows, its ID list (a copy of its target's, in the
// shell's allocator), its name and its stored path, held in one vector; the
// committed private memory the process gained making them.
//
// Private memory is counted in pages, and a heap reuses what was freed before
// it grows: each figure is taken in a process of its own (this program run
// again), after the same set-up (sample files, their ID lists parsed, one bar
// of ten rows opened and closed), so neither gains from what the other freed.
// A heap grows in steps of several pages, so one process's figure for a
// small bar or a floor lands a step above or below: each floor, and the bar
// of 1,000 rows, is the median of three processes (the bar of 10,000 rows, a
// minute to load, is one).
// The ratio bar / floor is printed for each size (goal: at most 2.0), and the
// icons the process's icon cache holds against the distinct icon locations of
// the rows' files (one icon each, at the one size the bar asks for; goal: at
// most 1.0). Beside them it prints how many threads the bar keeps and what one
// thread that only waits adds to the process, which is much of a small bar's
// figure here. A bar that does not come to hold every row with its target
// makes the benchmark fail (FAILED, exit status 1).
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <set>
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
#include "model/IconCache.h"
#include "model/ShellPidl.h"
#include "support/Handles.h"

namespace {

constexpr int kSampleFiles = 1000;
const std::vector<std::wstring> kTypes = {L"txt", L"bmp", L"exe", L"ini", L"dll", L"bat", L"htm", L"xml", L"png", L"wav"};
constexpr double kLoadTimeoutMs = 180000;
constexpr double kIconsTimeoutMs = 60000;
constexpr double kSettleTimeoutMs = 60000;
// Processes a figure is the median of.
constexpr int kProcesses = 3;
// The bar's workers end on their own once idle: they are waited for.
constexpr double kSteadyThreadsMs = kSettleTimeoutMs;

// What one measuring process found.
struct Figures {
    unsigned long long bytes = 0;
    int rows = -1;     // rows the bar held (the floor: rows made)
    int opening = -1;  // of them, rows that open on a click
    int icons = -1;    // icons in the process's cache (bar only)
    int distinct = -1; // distinct icon locations of the rows' files (bar only)
    int threads = 0;   // threads the bar keeps (bar only)
    unsigned long long threadBytes = 0;  // what one idle thread costs here (bar only)
};

DWORD WINAPI WaitForStop(void* stop) {
    ::WaitForSingleObject(static_cast<HANDLE>(stop), INFINITE);
    return 0;
}

// The private bytes one more thread that only waits adds to this process
// (its stack among them): what each thread a bar keeps costs here.
unsigned long long IdleThreadBytes() {
    UniqueKernelHandle stop(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!stop) return 0;
    const unsigned long long before = host::PrivateBytes();
    UniqueKernelHandle thread(::CreateThread(nullptr, 0, WaitForStop, stop.Get(), 0, nullptr));
    if (!thread) return 0;
    ::Sleep(100);
    const unsigned long long after = host::PrivateBytes();
    ::SetEvent(stop.Get());
    ::WaitForSingleObject(thread.Get(), INFINITE);
    return after > before ? after - before : 0;
}

// Opens a bar on the items file and delivers messages until its load ended
// (every row and target of the file is in) and the last icon came.
bool OpenLoaded(bench::HostedBar& bar) {
    return bar.Site() && bench::PumpUntil([&] { return !bar.Loading(); }, kLoadTimeoutMs) &&
           bench::PumpUntil([&] { return bar.IconsDone(); }, kIconsTimeoutMs);
}

// Icons the bar's rows can share: one per location (file, index, flags) at
// one size; an extractor that gives no file name gives an icon per row. The
// rows point at the targets in turn, each target at least once.
int DistinctIconLocations(const std::vector<ShellPidl>& targets, int rows) {
    std::set<std::wstring> locations;
    int unshared = 0;
    for (size_t i = 0; i < targets.size(); ++i) {
        const ShellPidl& target = targets[i];
        const int rowsOfTarget = rows / int(targets.size()) + (int(i) < rows % int(targets.size()) ? 1 : 0);
        if (rowsOfTarget == 0) continue;
        IconSource source;
        if (!target.FindIconSource(source) || (source.flags & (GIL_NOTFILENAME | GIL_DONTCACHE)) ||
            source.location.empty()) {
            unshared += rowsOfTarget;
            continue;
        }
        std::wstring key = source.location;
        for (wchar_t& c : key) c = wchar_t(::towlower(c));
        locations.insert(key + L"," + std::to_wstring(source.index) + L"," + std::to_wstring(source.flags));
    }
    return int(locations.size()) + unshared;
}

struct FloorRow {
    UniqueCoTaskMem list;  // the shell's allocator is the task allocator
    std::wstring name;
    std::wstring path;
};

// One measuring process: "bar" or "floor" for rows rows. Prints its figures
// on one line for the first process.
int Measure(bool measureBar, int rows) {
    Figures figures;
    {
        bench::BarFilesAside files;
        bench::SampleFiles samples(L"memory", kSampleFiles, kTypes);
        if (!files.Ready() || !samples.Made()) return 1;
        std::vector<ShellPidl> sources;
        for (const std::wstring& path : samples.Paths()) {
            ShellPidl list;
            if (list.ParsePath(path.c_str())) sources.push_back(std::move(list));
        }
        // The same set-up in both processes: one small bar opened and closed.
        {
            const std::vector<std::wstring> firstOfEach(samples.Paths().begin(),
                                                        samples.Paths().begin() + kTypes.size());
            files.WriteItems(firstOfEach, int(kTypes.size()));
            bench::HostedBar warmUp;
            if (!warmUp.OpenWindow() || !OpenLoaded(warmUp)) return 1;
        }
        if (!files.WriteItems(samples.Paths(), rows)) return 1;
        bench::HostedBar bar;
        if (!bar.OpenWindow()) return 1;
        const int threads = bench::ThreadCount();
        bench::WaitForThreads(threads, kSteadyThreadsMs, kSettleTimeoutMs);
        const size_t iconsBefore = CachedIconCount();
        const bench::HeapSlack slack;
        const unsigned long long before = host::PrivateBytes();
        if (measureBar) {
            OpenLoaded(bar);
            figures.threads = bench::WaitForThreads(threads, kSteadyThreadsMs, kSettleTimeoutMs);
            figures.bytes = host::PrivateBytes() - before;
            figures.rows = bar.Rows();
            figures.opening = bar.RowsThatOpen();
            figures.icons = int(CachedIconCount() - iconsBefore);
            figures.distinct = DistinctIconLocations(sources, rows);
            figures.threadBytes = IdleThreadBytes();
            bar.Close();
        } else {
            std::vector<FloorRow> held(static_cast<size_t>(rows));
            for (int i = 0; i < rows; ++i) {
                const size_t source = size_t(i) % sources.size();
                held[size_t(i)].list.Reset(sources[source].CopyOut());
                held[size_t(i)].name = L"Row " + std::to_wstring(i);
                held[size_t(i)].path = samples.Paths()[source];
            }
            figures.bytes = host::PrivateBytes() - before;
            figures.rows = figures.opening = 0;
            for (const FloorRow& row : held)
                if (row.list) ++figures.rows;
            figures.opening = figures.rows;
        }
    }
    std::printf("%s %llu %d %d %d %d %d %llu\n", bench::kFiguresLine, figures.bytes, figures.rows, figures.opening,
                figures.icons, figures.distinct, figures.threads, figures.threadBytes);
    std::fflush(stdout);
    return 0;
}

// Runs this program again with arguments; what it printed on its figures
// line. False when it could not be run, failed or printed no figures.
bool RunMeasuring(const std::wstring& arguments, Figures& figures) {
    std::string line;
    return bench::RunMeasuring(arguments, line) &&
           std::sscanf(line.c_str(), "%llu %d %d %d %d %d %llu", &figures.bytes, &figures.rows, &figures.opening,
                       &figures.icons, &figures.distinct, &figures.threads, &figures.threadBytes) == 7;
}

// The figures of the process whose bytes are the median of processes runs
// (an odd number); false when one of them failed.
bool RunMedian(const std::wstring& arguments, int processes, Figures& median, std::vector<unsigned long long>& all) {
    std::vector<Figures> runs(static_cast<size_t>(processes), Figures());
    for (Figures& run : runs)
        if (!RunMeasuring(arguments, run)) return false;
    std::sort(runs.begin(), runs.end(), [](const Figures& a, const Figures& b) { return a.bytes < b.bytes; });
    median = runs[runs.size() / 2];
    for (const Figures& run : runs) all.push_back(run.bytes);
    return true;
}

std::string Kilobytes(const std::vector<unsigned long long>& all) {
    std::string text;
    for (unsigned long long bytes : all) text += (text.empty() ? "" : " ") + std::to_string(bytes / 1024);
    return text;
}

void MeasureCase(bench::BenchReport& report, int rows) {
    Figures bar, floor;
    std::vector<unsigned long long> barAll, floorAll;
    const bool barRan = RunMedian(L"bar " + std::to_wstring(rows), rows <= 1000 ? kProcesses : 1, bar, barAll);
    const bool floorRan = RunMedian(L"floor " + std::to_wstring(rows), kProcesses, floor, floorAll);
    if (!barRan || !floorRan) {
        report.Fail(bench::Text("%d rows: a measuring process failed", rows));
        return;
    }
    std::printf("%5d rows: bar %8.1f KB (%.0f bytes a row), floor %8.1f KB (%.0f bytes a row); icons cached %d, "
                "distinct icon locations %d\n",
                rows, double(bar.bytes) / 1024, double(bar.bytes) / rows, double(floor.bytes) / 1024,
                double(floor.bytes) / rows, bar.icons, bar.distinct);
    std::printf("      processes (KB, the median taken): bar %s; floor %s\n", Kilobytes(barAll).c_str(),
                Kilobytes(floorAll).c_str());
    std::printf("      the bar keeps %d thread(s) of its own; one more thread that only waits adds %.1f KB here\n",
                bar.threads, double(bar.threadBytes) / 1024);
    report.Ratio(bench::Text("memory %d rows: bar / floor", rows), double(bar.bytes) / double(floor.bytes ? floor.bytes : 1),
                 2.0);
    report.Ratio(bench::Text("icons %d rows: cached / distinct locations", rows),
                 double(bar.icons) / double(bar.distinct > 0 ? bar.distinct : 1), 1.0);
    if (bar.rows != rows || bar.opening != rows)
        report.Fail(bench::Text("%d rows: the bar held %d rows, %d of them opening", rows, bar.rows, bar.opening));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 3) {
        if (FAILED(::OleInitialize(nullptr))) return 2;
        const int result = Measure(std::wcscmp(argv[1], L"bar") == 0, std::wcstol(argv[2], nullptr, 10));
        ::OleUninitialize();
        return result;
    }
    bench::BenchReport report;
    std::printf("memory: private bytes a bar adds, each figure in a process of its own\n");
    MeasureCase(report, 1000);
    MeasureCase(report, 10000);
    return report.ExitCode();
}
