// Drop benchmark: 1,000 files dropped on the bar at once.
//
// Bar: a band object hosted in the host's folder window (its first-start
// rows in place) is given the shell's data object for 1,000 real files of one
// folder, as OLE gives a drop: DragEnter and DragOver below the last row, then
// Drop, timed until it returns. Every dropped file must be a new row with its
// target once the background work ended (else the benchmark fails: FAILED,
// exit status 1): the rows, their names and icons follow in the background. The rows are removed again and the
// background work let end before the next round.
//
// Floor: the data object's "Shell IDList Array" read (GetData, lock) and each
// of its 1,000 lists cloned into an absolute list (ILCombine with the folder's).
//
// Bar and floor alternate in rounds of one run (after a warm-up drop of ten
// of the files): five rounds, or fewer once the drops took 20 s in all, so
// that a slow drop keeps the run short; the ratio of their medians is printed
// (goal: at most 1.2).
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BarFilesAside.h"
#include "BenchClock.h"
#include "BenchReport.h"
#include "HostedBar.h"
#include "MessagePump.h"
#include "SampleFiles.h"
#include "model/ItemList.h"
#include "model/ShellPidl.h"
#include "support/Handles.h"

namespace {

using bench::Median;
using bench::MillisecondsSince;
using bench::Now;

constexpr int kFiles = 1000;
constexpr int kWarmUpFiles = 10;
constexpr int kRounds = 5;
constexpr double kDropBudgetMs = 20000;
constexpr double kSettleTimeoutMs = 60000;

// The shell's data object for the first count sample files, as a folder view
// gives it when they are dragged; null when the shell gives none.
ComPtr<IDataObject> DataForFiles(const bench::SampleFiles& samples, int count) {
    ComPtr<IDataObject> data;
    ShellPidl folderList;
    ComPtr<IShellFolder> desktop;
    ComPtr<IShellFolder> folder;
    if (!folderList.ParsePath(samples.Folder().c_str()) || FAILED(::SHGetDesktopFolder(desktop.Put())) ||
        FAILED(desktop->BindToObject(folderList.Get(), nullptr, IID_IShellFolder, folder.PutVoid())))
        return data;
    std::vector<ShellPidl> children;
    std::vector<LPCITEMIDLIST> lists;
    for (int i = 0; i < count && i < int(samples.Names().size()); ++i) {
        LPITEMIDLIST child = nullptr;
        std::wstring text = samples.Names()[size_t(i)];
        if (FAILED(folder->ParseDisplayName(nullptr, nullptr, &text[0], nullptr, &child, nullptr))) return data;
        children.emplace_back(child);
        lists.push_back(child);
    }
    folder->GetUIObjectOf(nullptr, UINT(lists.size()), lists.data(), IID_IDataObject, nullptr, data.PutVoid());
    return data;
}

// The data object's ID list array read and every list cloned. Milliseconds;
// lists tells how many were cloned.
double FloorRound(IDataObject* data, size_t& lists) {
    const LARGE_INTEGER start = Now();
    FORMATETC format{CLIPFORMAT(::RegisterClipboardFormatW(CFSTR_SHELLIDLIST)), nullptr, DVASPECT_CONTENT, -1,
                     TYMED_HGLOBAL};
    STGMEDIUM medium{};
    std::vector<ShellPidl> cloned;
    if (SUCCEEDED(data->GetData(&format, &medium))) {
        if (const auto* array = static_cast<const CIDA*>(::GlobalLock(medium.hGlobal))) {
            const BYTE* base = reinterpret_cast<const BYTE*>(array);
            const auto parent = reinterpret_cast<LPCITEMIDLIST>(base + array->aoffset[0]);
            cloned.reserve(array->cidl);
            for (UINT i = 1; i <= array->cidl; ++i)
                cloned.emplace_back(::ILCombine(parent, reinterpret_cast<LPCITEMIDLIST>(base + array->aoffset[i])));
            ::GlobalUnlock(medium.hGlobal);
        }
        ::ReleaseStgMedium(&medium);
    }
    const double elapsed = MillisecondsSince(start);
    lists = cloned.size();
    return elapsed;
}

POINTL BelowLastRow(HWND bar) {
    RECT client{};
    ::GetClientRect(bar, &client);
    POINT point{client.right / 2, client.bottom - 3};
    ::ClientToScreen(bar, &point);
    return POINTL{point.x, point.y};
}

struct DropFigures {
    double drop = 0;
    int added = 0;    // rows the drop added
    int opening = 0;  // of them, rows that open on a click
};

DropFigures BarRound(bench::HostedBar& bar, IDataObject* data) {
    DropFigures figures;
    ComPtr<IDropTarget> target = bar.DropTarget();
    const int rowsBefore = bar.Rows();
    const int openingBefore = bar.RowsThatOpen();
    const POINTL point = BelowLastRow(bar.Bar());
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
    target->DragEnter(data, MK_LBUTTON, point, &effect);
    effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
    target->DragOver(MK_LBUTTON, point, &effect);
    effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
    const LARGE_INTEGER start = Now();
    target->Drop(data, MK_LBUTTON, point, &effect);
    figures.drop = MillisecondsSince(start);
    // What follows in the background (the rows with their names, then their
    // icons) is let end, and the dropped rows go again.
    bench::PumpUntil([&] { return !bar.Loading() && !bar.Band()->DropsPending() && bar.IconsDone(); },
                     kSettleTimeoutMs);
    figures.added = bar.Rows() - rowsBefore;
    figures.opening = bar.RowsThatOpen() - openingBefore;
    ItemList& items = bar.Band()->Items();
    for (int row = items.Count() - 1; row >= rowsBefore; --row) items.Remove(row, true);
    bench::PumpFor(20);
    return figures;
}

}  // namespace

int wmain() {
    if (FAILED(::OleInitialize(nullptr))) return 2;
    bench::BenchReport report;
    {
        bench::BarFilesAside files;
        bench::SampleFiles samples(L"drop", kFiles);
        ComPtr<IDataObject> data;
        ComPtr<IDataObject> warmUpData;
        bench::HostedBar bar;
        if (!files.Ready() || !samples.Made() || !(data = DataForFiles(samples, kFiles)) ||
            !(warmUpData = DataForFiles(samples, kWarmUpFiles)) || !bar.Open() ||
            !bench::PumpUntil([&] { return !bar.Loading() && bar.IconsDone(); }, kSettleTimeoutMs)) {
            report.Fail("the sample files, their data object or the bar could not be made");
        } else {
            size_t cloned = 0;
            BarRound(bar, warmUpData.Get());
            FloorRound(data.Get(), cloned);
            std::vector<double> dropTimes, floorTimes;
            int wrongRounds = 0;
            DropFigures wrong;
            double spent = 0;
            for (int round = 0; round < kRounds && (round == 0 || spent < kDropBudgetMs); ++round) {
                const DropFigures measured = BarRound(bar, data.Get());
                dropTimes.push_back(measured.drop);
                spent += measured.drop;
                if (measured.added != kFiles || measured.opening != kFiles) {
                    ++wrongRounds;
                    wrong = measured;
                }
                floorTimes.push_back(FloorRound(data.Get(), cloned));
            }
            std::printf("drop: %d files dropped below the bar's rows, %d rounds\n", kFiles, int(dropTimes.size()));
            std::printf("floor    median %9.1f ms  (the ID list array read and %d lists cloned)\n",
                        Median(floorTimes), int(cloned));
            std::printf("bar      median %9.1f ms  (until Drop returned)\n", Median(dropTimes));
            report.Ratio("large drop 1000 files: Drop / floor", Median(dropTimes) / Median(floorTimes), 1.2);
            if (wrongRounds > 0)
                report.Fail(bench::Text("in %d round(s) the drop added %d rows (%d opening), not %d", wrongRounds,
                                        wrong.added, wrong.opening, kFiles));
            if (int(cloned) != kFiles) report.Fail(bench::Text("the floor cloned %d lists, not %d", int(cloned), kFiles));
        }
        bar.Close();
    }
    ::OleUninitialize();
    return report.ExitCode();
}
