// Start-up benchmark: a bar opened on an items file of N shortcuts to real
// files, until its rows show their names and open on a click, and how long
// its thread leaves messages unanswered meanwhile.
//
// Bar: a band object hosted in the host's folder window (SetSite: bar window,
// settings, the items file read and every stored path resolved by the bar's
// reader, the rows put in while the thread answers), messages delivered until
// the bar holds every row of the file and every row holds its target (its
// load has ended), then one full paint of the bar window. That is the work of
// the floor: a long file's rows come in before their targets, so a bar timed
// only until its rows are in would leave out the resolving the floor does.
// A probe thread sends the folder window a message every 10 ms from before
// SetSite until the last icon came, and keeps the longest wait; the
// benchmark's own checks of the rows on that thread are taken off its waits.
//
// Floor: the same file loaded with the DOM alone, the same N ParseDisplayName
// calls, and one paint with bare GDI (fill, name, copy into a window DC) of
// as many rows as the bar window shows.
//
// Bar and floor alternate in rounds of one run; the ratio of their medians is
// printed for 200 rows (goal: at most 1.2) and for 10,000 rows (shown).
//
// Rows on screen: the time from SetSite until the rows the bar window shows
// from its top hold their names and targets and are painted, at 10,000 rows
// against the same at 100 rows (goal: at most 1.2).
//
// Never a dropped frame: the probe's longest wait at 1,000 and 10,000 rows
// against one frame at 60 Hz (16 ms), or, where Wine itself needs longer for
// one step the bar cannot split, that step: creating the bar's list box in the
// folder window, or one full paint of the loaded bar, each measured alone in
// the same round (goal: at most 1.0 against a frame, 1.2 against the step).
//
// A round whose bar did not open, did not come to hold every row of its file
// with every target, or lost rows while its icons came, makes the benchmark
// fail (FAILED, exit status 1): its figures would time a smaller bar.
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "BarFilesAside.h"
#include "BenchClock.h"
#include "BenchReport.h"
#include "HostedBar.h"
#include "MessagePump.h"
#include "Probe.h"
#include "SampleFiles.h"
#include "model/ShellPidl.h"
#include "persist/XmlDom.h"
#include "support/Handles.h"

namespace {

using bench::Median;
using bench::Milliseconds;
using bench::MillisecondsSince;
using bench::Now;

constexpr int kSampleFiles = 1000;
constexpr double kFrameMs = 16.0;
constexpr double kLoadTimeoutMs = 180000;
constexpr double kIconsTimeoutMs = 60000;

struct BarFigures {
    bool opened = false;
    bool loaded = false;     // the load ended within its time
    double sited = 0;        // SetSite returned, ms after it was called
    double onScreen = -1;    // the rows on screen showed names and opened, painted
    double rowsIn = 0;       // every row and target in
    double usable = 0;       // and the bar window painted
    double iconsIn = 0;      // the last icon came
    double worstWait = 0;    // the probe's longest wait, and when it began
    double worstAt = 0;
    double createStep = 0;   // Wine alone: the bar's list box made in the folder window
    double paintStep = 0;    // Wine and the bar: one full paint of the loaded bar
    int rowsShown = 0;       // rows the bar window showed
    int rowsPainted = -1;    // rows held when painted, and how many of them opened
    int rowsOpening = -1;
    int rowsAfterIcons = -1;
};

// A list box of the bar's styles made (and destroyed) in the folder window:
// the platform's part of creating the bar window. Milliseconds to make it.
double CreateStep(HWND parent) {
    const LARGE_INTEGER start = Now();
    UniqueHWnd list(::CreateWindowExW(BarWindow::kExStyle, L"LISTBOX", L"", BarWindow::kStyle, 0, 0, 200, 500, parent,
                                      nullptr, ::GetModuleHandleW(nullptr), nullptr));
    return MillisecondsSince(start);
}

double PaintStep(HWND bar) {
    const LARGE_INTEGER start = Now();
    ::RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
    return MillisecondsSince(start);
}

BarFigures BarRound(int rows) {
    BarFigures figures;
    bench::HostedBar bar;
    if (!bar.OpenWindow()) return figures;
    bench::Probe probe(bar.Window());
    bench::PumpFor(20);  // the probe is under way; this thread answers it meanwhile
    const LARGE_INTEGER start = Now();
    figures.opened = bar.Site();
    figures.sited = MillisecondsSince(start);
    if (!figures.opened) return figures;
    figures.loaded = bench::PumpUntil(
        [&] {
            if (figures.onScreen < 0) {
                bool ready = false;
                {
                    bench::Probe::Aside checking(probe);
                    ready = bar.RowsOnScreenReady(rows);
                }
                if (ready) {
                    ::RedrawWindow(bar.Bar(), nullptr, nullptr, RDW_UPDATENOW);
                    figures.onScreen = MillisecondsSince(start);
                }
            }
            return !bar.Loading();  // the load ended: every row and target of the file is in
        },
        kLoadTimeoutMs);
    figures.rowsIn = MillisecondsSince(start);
    ::RedrawWindow(bar.Bar(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
    figures.usable = MillisecondsSince(start);
    if (figures.onScreen < 0) figures.onScreen = figures.usable;
    {
        bench::Probe::Aside counting(probe);
        figures.rowsPainted = bar.Rows();
        figures.rowsOpening = bar.RowsThatOpen();
        figures.rowsShown = bar.RowsOnScreen();
    }
    // The icons follow: the probe keeps measuring until the last one came.
    bench::PumpUntil(
        [&] {
            bench::Probe::Aside checking(probe);
            return bar.IconsDone();
        },
        kIconsTimeoutMs);
    figures.iconsIn = MillisecondsSince(start);
    bench::PumpFor(50);
    figures.rowsAfterIcons = bar.Rows();
    figures.worstWait = probe.Finish();
    figures.worstAt = Milliseconds(start, probe.WorstSent());
    figures.createStep = CreateStep(bar.Window());
    figures.paintStep = PaintStep(bar.Bar());
    bar.Close();
    return figures;
}

// The items file read with the DOM alone, its paths parsed, and one bare
// paint of rowsShown rows into the window. Milliseconds.
double FloorRound(const std::wstring& file, HWND window, int rowsShown) {
    const LARGE_INTEGER start = Now();
    std::vector<std::wstring> paths;
    {
        ComPtr<IXMLDOMDocument> document;
        document.CoCreate(kDomDocumentClsid, CLSCTX_ALL);
        document->put_async(VARIANT_FALSE);
        document->put_preserveWhiteSpace(VARIANT_TRUE);
        UniqueVariant source;
        source.Get()->vt = VT_BSTR;
        source.Get()->bstrVal = ::SysAllocString(file.c_str());
        VARIANT_BOOL loaded = VARIANT_FALSE;
        document->load(*source.Get(), &loaded);
        ComPtr<IXMLDOMNodeList> nodes;
        UniqueBstr query(L"/Navitrel/Items/Item/Path");
        document->selectNodes(query.Get(), nodes.Put());
        long count = 0;
        if (nodes) nodes->get_length(&count);
        for (long i = 0; i < count; ++i) {
            ComPtr<IXMLDOMNode> node;
            nodes->get_item(i, node.Put());
            UniqueBstr text;
            if (node && SUCCEEDED(node->get_text(text.Put())) && text.Get()) paths.push_back(text.Get());
        }
    }
    ComPtr<IShellFolder> desktop;
    ::SHGetDesktopFolder(desktop.Put());
    for (std::wstring& path : paths) {
        LPITEMIDLIST list = nullptr;
        desktop->ParseDisplayName(nullptr, nullptr, &path[0], nullptr, &list, nullptr);
        FreeShellMemory(list);
    }
    WindowDc dc(window);
    UniqueMemoryDc row(::CreateCompatibleDC(dc.Get()));
    UniqueHBitmap bitmap(::CreateCompatibleBitmap(dc.Get(), 200, 53));
    SelectScope selected(row.Get(), bitmap.Get());
    UniqueHBrush brush(::CreateSolidBrush(RGB(240, 240, 240)));
    const RECT area{0, 0, 200, 53};
    for (int i = 0; i < rowsShown; ++i) {
        ::FillRect(row.Get(), &area, brush.Get());
        const std::wstring name = L"Row " + std::to_wstring(i);
        ::TextOutW(row.Get(), 57, 19, name.c_str(), int(name.size()));
        ::BitBlt(dc.Get(), 0, i * 53, 200, 53, row.Get(), 0, 0, SRCCOPY);
    }
    return MillisecondsSince(start);
}

struct CaseFigures {
    int rows = 0;
    int rounds = 0;
    std::vector<double> bar, floor, onScreen, createStep, paintStep;
    BarFigures worstRound;  // the round with the longest wait
    // Rounds whose bar did not open, or did not hold every row of its file
    // with its target (the last such round's figures).
    int wrongRounds = 0;
    BarFigures wrong;
};

CaseFigures MeasureCase(const bench::BarFilesAside& files, const std::vector<std::wstring>& paths, int rows,
                        int rounds, bool warmUp, HWND paintWindow) {
    CaseFigures figures;
    figures.rows = rows;
    figures.rounds = rounds;
    if (!files.WriteItems(paths, rows)) {
        figures.wrongRounds = rounds;
        return figures;
    }
    if (warmUp) BarRound(rows);
    for (int round = 0; round < rounds; ++round) {
        // A bar that changed nothing leaves its file alone; written again all the same.
        files.WriteItems(paths, rows);
        const BarFigures measured = BarRound(rows);
        if (!measured.opened || !measured.loaded || measured.rowsPainted != rows || measured.rowsOpening != rows ||
            measured.rowsAfterIcons != rows) {
            ++figures.wrongRounds;
            figures.wrong = measured;
        }
        figures.bar.push_back(measured.usable);
        figures.onScreen.push_back(measured.onScreen);
        figures.createStep.push_back(measured.createStep);
        figures.paintStep.push_back(measured.paintStep);
        if (measured.worstWait >= figures.worstRound.worstWait) figures.worstRound = measured;
        figures.floor.push_back(FloorRound(files.ItemsFile(), paintWindow, std::max(measured.rowsShown, 1)));
    }
    return figures;
}

void PrintCase(const CaseFigures& c) {
    const BarFigures& w = c.worstRound;
    std::printf("%5d rows (%d round%s): bar %8.1f ms  floor %8.1f ms  rows on screen %7.1f ms  worst wait %6.1f ms\n",
                c.rows, c.rounds, c.rounds == 1 ? "" : "s", Median(c.bar), Median(c.floor), Median(c.onScreen),
                w.worstWait);
    std::printf("      slowest round: SetSite returned at %.1f ms, rows on screen at %.1f ms, every row and target "
                "at %.1f ms, painted at %.1f ms, last icon at %.1f ms; longest wait began at %.1f ms\n",
                w.sited, w.onScreen, w.rowsIn, w.usable, w.iconsIn, w.worstAt);
}

// The probe's longest wait against one frame, or against the slowest step
// Wine needs on its own where that is longer than a frame.
void ReportFrames(bench::BenchReport& report, const CaseFigures& c) {
    const double create = Median(c.createStep);
    const double paint = Median(c.paintStep);
    const double step = std::max(create, paint);
    const char* which = create >= paint ? "creating the bar's list box" : "one full paint of the loaded bar";
    std::printf("%5d rows: worst wait %.1f ms; Wine's steps alone: creating the bar's list box %.1f ms, "
                "one full paint %.1f ms\n",
                c.rows, c.worstRound.worstWait, create, paint);
    const std::string what = bench::Text("never a dropped frame %d rows: worst wait / frame floor", c.rows);
    if (step <= kFrameMs) {
        std::printf("      floor: one frame, %.0f ms\n", kFrameMs);
        report.Ratio(what, c.worstRound.worstWait / kFrameMs, 1.0);
    } else {
        std::printf("      floor: %s, %.1f ms (longer than a frame)\n", which, step);
        report.Ratio(what, c.worstRound.worstWait / step, 1.2);
    }
}

}  // namespace

int wmain() {
    if (FAILED(::OleInitialize(nullptr))) return 2;
    bench::BenchReport report;
    {
        bench::BarFilesAside files;
        bench::SampleFiles samples(L"startup", kSampleFiles);
        if (!files.Ready() || !samples.Made()) {
            report.Fail("no application-data folder, or the sample files could not be made");
            ::OleUninitialize();
            return report.ExitCode();
        }
        UniqueHWnd paintWindow(::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 600, nullptr,
                                                 nullptr, ::GetModuleHandleW(nullptr), nullptr));

        const std::vector<std::wstring>& paths = samples.Paths();
        const CaseFigures small = MeasureCase(files, paths, 200, 5, true, paintWindow.Get());
        const CaseFigures hundred = MeasureCase(files, paths, 100, 3, false, paintWindow.Get());
        const CaseFigures thousand = MeasureCase(files, paths, 1000, 2, false, paintWindow.Get());
        const CaseFigures large = MeasureCase(files, paths, 10000, 1, false, paintWindow.Get());

        std::printf("startup: SetSite until every row and target is in and the bar is painted\n");
        for (const CaseFigures* shown : {&hundred, &small, &thousand, &large}) PrintCase(*shown);
        report.Ratio("start-up 200 rows: bar / floor", Median(small.bar) / Median(small.floor), 1.2);
        report.Shown("usable 10000 rows: bar / floor", Median(large.bar) / Median(large.floor));
        report.Ratio("rows on screen: 10000 rows / 100 rows", Median(large.onScreen) / Median(hundred.onScreen), 1.2);
        ReportFrames(report, thousand);
        ReportFrames(report, large);

        // A bar that lost rows (or never got them, or their targets) measured
        // something else: its figures are no result.
        for (const CaseFigures* shown : {&small, &hundred, &thousand, &large}) {
            if (shown->wrongRounds == 0) continue;
            const BarFigures& w = shown->wrong;
            report.Fail(bench::Text("%d rows: in %d round(s) the bar %s: it held %d rows (%d opening) when "
                                    "painted, %d after its icons",
                                    shown->rows, shown->wrongRounds,
                                    !w.opened ? "did not open" : !w.loaded ? "did not end its load in time"
                                                                            : "did not hold every row of its file",
                                    w.rowsPainted, w.rowsOpening, w.rowsAfterIcons));
        }
    }
    ::OleUninitialize();
    return report.ExitCode();
}
