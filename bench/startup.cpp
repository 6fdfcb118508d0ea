// Start-up benchmark: a bar opened on an items file until its first full
// paint, and how long its thread leaves messages unanswered meanwhile.
//
// Bar: a band object hosted in the host's folder window (SetSite: bar window,
// items file, settings, layout, the icon requests), messages pumped until
// every row of the file is in the bar (a long file comes in while the thread
// answers), and the folder window's first full paint, on an items file of N
// shortcuts to real files. A probe thread sends the folder window a message every 10 ms and
// records the longest wait for its answer.
//
// Floor: the same file loaded with the DOM alone, the same N ParseDisplayName
// calls, and one paint of N rows with bare GDI (fill, name, copy of each row
// into a window DC).
//
// Bar and floor alternate in rounds of one run; the ratio of their medians is
// printed for 200 rows (goal: at most 1.2) and for 10,000 rows (load until
// usable); the worst probe latencies of 1,000 and 10,000 rows are printed
// against 50 ms. A round whose bar does not hold every row of its file,
// when painted and again after its icons came, makes the benchmark fail
// (exit status 1): its figures would time a smaller bar.
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "FolderWindow.h"
#include "model/ShellPidl.h"
#include "persist/BarFilePaths.h"
#include "persist/XmlDom.h"
#include "server/BandObject.h"
#include "support/ClassIds.h"
#include "support/Handles.h"

namespace {

constexpr int kFiles = 1000;
constexpr int kRounds = 5;

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    LARGE_INTEGER f{};
    ::QueryPerformanceFrequency(&f);
    return double(to.QuadPart - from.QuadPart) * 1000.0 / double(f.QuadPart);
}

LARGE_INTEGER Now() {
    LARGE_INTEGER now{};
    ::QueryPerformanceCounter(&now);
    return now;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

class SampleFiles {
public:
    SampleFiles() {
        wchar_t temp[MAX_PATH] = L"";
        ::GetTempPathW(MAX_PATH, temp);
        folder_ = std::wstring(temp) + L"navitrel-bench-startup-" + std::to_wstring(::GetCurrentProcessId());
        ::CreateDirectoryW(folder_.c_str(), nullptr);
        for (int i = 0; i < kFiles; ++i) {
            const std::wstring path = folder_ + L"\\document " + std::to_wstring(i) + L".txt";
            UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
            if (file) paths_.push_back(path);
        }
    }
    ~SampleFiles() {
        for (const std::wstring& path : paths_) ::DeleteFileW(path.c_str());
        ::RemoveDirectoryW(folder_.c_str());
    }
    const std::vector<std::wstring>& Paths() const { return paths_; }

private:
    std::wstring folder_;
    std::vector<std::wstring> paths_;
};

std::string Utf8(const std::wstring& text) {
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(bytes), '\0');
    if (bytes) ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), &out[0], bytes, nullptr, nullptr);
    return out;
}

// The items file of rows shortcuts (the sample files in turn).
bool WriteItemsFile(const std::wstring& file, const std::vector<std::wstring>& paths, int rows) {
    std::string xml = "<Navitrel><Items>";
    for (int i = 0; i < rows; ++i) {
        const std::wstring& path = paths[size_t(i) % paths.size()];
        xml += "<Item><Type>ShortCut</Type><Name>Row " + std::to_string(i) + "</Name><Path>" + Utf8(path) +
               "</Path></Item>";
    }
    xml += "</Items></Navitrel>\n";
    UniqueFileHandle out(::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    return out && ::WriteFile(out.Get(), xml.data(), DWORD(xml.size()), &written, nullptr) && written == xml.size();
}

// Sends the window a message every 10 ms from its own thread; the longest wait.
class Probe {
public:
    explicit Probe(HWND window) : window_(window) {
        thread_ = ::CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    ~Probe() { Finish(); }
    double Finish() {
        if (thread_) {
            stop_ = true;
            MSG msg;
            while (::MsgWaitForMultipleObjects(1, &thread_, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
                while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
            }
            ::CloseHandle(thread_);
            thread_ = nullptr;
        }
        return worst_;
    }

private:
    static DWORD WINAPI Run(void* self) {
        auto* probe = static_cast<Probe*>(self);
        while (!probe->stop_) {
            const LARGE_INTEGER sent = Now();
            DWORD_PTR answer = 0;
            ::SendMessageTimeoutW(probe->window_, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &answer);
            const double waited = Milliseconds(sent, Now());
            if (waited > probe->worst_) {
                probe->worst_ = waited;
                probe->worstSent_ = sent;
            }
            ::Sleep(10);
        }
        return 0;
    }
    HWND window_;
    HANDLE thread_ = nullptr;
    std::atomic<bool> stop_{false};
    double worst_ = 0;

public:
    LARGE_INTEGER worstSent_{};  // when the longest-waiting probe was sent
};

struct BarFigures {
    double usable = 0;
    double worstLatency = 0;
    // Where the longest wait began and where the phases ended, ms from the start.
    double worstAt = 0;
    double sited = 0;
    double rowsIn = 0;
    // The rows the bar held when it was painted, and after its icons came:
    // a round counts only when both are every row of the file.
    int rowsPainted = -1;
    int rowsAfterIcons = -1;
};

// Pumps this thread's messages until the bar window holds rows rows (a long
// file's rows come in while the thread keeps answering), or it is gone, or
// two minutes pass.
void PumpUntilRows(HWND bar, int rows) {
    const ULONGLONG until = ::GetTickCount64() + 120000;
    MSG msg;
    while (::IsWindow(bar) && ::SendMessageW(bar, LB_GETCOUNT, 0, 0) < rows && ::GetTickCount64() < until) {
        if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
            continue;
        }
        ::DispatchMessageW(&msg);
    }
}

// The rows the bar window holds; -1 when it is gone.
int RowCount(HWND bar) { return ::IsWindow(bar) ? int(::SendMessageW(bar, LB_GETCOUNT, 0, 0)) : -1; }

// Answers this thread's messages for ms milliseconds.
void PumpFor(double ms) {
    const LARGE_INTEGER from = Now();
    MSG msg;
    for (double left = ms; left > 0; left = ms - Milliseconds(from, Now())) {
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(left) + 1, QS_ALLINPUT);
    }
}

BarFigures BarRound(int rows) {
    BarFigures figures;
    host::FolderWindowOptions options;
    options.loadHelperObjects = false;
    host::FolderWindow folder;
    if (!folder.Open(options)) return figures;
    ComPtr<IUnknown> band;
    if (FAILED(BandObject::CreateInstance(nullptr, IID_IUnknown, band.PutVoid()))) return figures;
    Probe probe(folder.Window());
    PumpFor(20);  // the probe is under way; this thread answers it meanwhile
    const LARGE_INTEGER start = Now();
    folder.HostBand(band.Get(), kBandClsid);
    figures.sited = Milliseconds(start, Now());
    ComPtr<IOleWindow> window;
    HWND bar = nullptr;
    if (SUCCEEDED(band->QueryInterface(IID_IOleWindow, window.PutVoid())) && window) window->GetWindow(&bar);
    PumpUntilRows(bar, rows);
    figures.rowsIn = Milliseconds(start, Now());
    ::RedrawWindow(folder.Window(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    figures.usable = Milliseconds(start, Now());
    figures.rowsPainted = RowCount(bar);
    // The icons follow: the probe keeps measuring while they arrive.
    PumpFor(300);
    figures.rowsAfterIcons = RowCount(bar);
    figures.worstLatency = probe.Finish();
    figures.worstAt = Milliseconds(start, probe.worstSent_);
    folder.CloseBar();
    folder.Close();
    return figures;
}

double FloorRound(const std::wstring& file, HWND window, int rows) {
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
    for (int i = 0; i < rows; ++i) {
        ::FillRect(row.Get(), &area, brush.Get());
        const std::wstring name = L"Row " + std::to_wstring(i);
        ::TextOutW(row.Get(), 57, 19, name.c_str(), int(name.size()));
        ::BitBlt(dc.Get(), 0, (i * 53) % 600, 200, 53, row.Get(), 0, 0, SRCCOPY);
    }
    return Milliseconds(start, Now());
}

struct CaseFigures {
    double bar = 0;
    double floor = 0;
    double worst = 0;
    BarFigures worstRound;  // the round with the longest wait
    int rows = 0;
    // Rounds whose bar did not hold every row of the file (what it held, the last one).
    int incompleteRounds = 0;
    int rowsHeld = 0;
};

CaseFigures MeasureCase(const std::wstring& itemsFile, const std::vector<std::wstring>& paths, int rows,
                        HWND paintWindow, int rounds) {
    CaseFigures figures;
    figures.rows = rows;
    if (!WriteItemsFile(itemsFile, paths, rows)) {
        figures.incompleteRounds = rounds;
        return figures;
    }
    BarRound(rows);  // warm-up
    std::vector<double> bar, floor;
    for (int round = 0; round < rounds; ++round) {
        // Closing the bar saves the file again: the same rows.
        WriteItemsFile(itemsFile, paths, rows);
        const BarFigures measured = BarRound(rows);
        if (measured.rowsPainted != rows || measured.rowsAfterIcons != rows) {
            ++figures.incompleteRounds;
            figures.rowsHeld = measured.rowsPainted != rows ? measured.rowsPainted : measured.rowsAfterIcons;
        }
        bar.push_back(measured.usable);
        if (measured.worstLatency >= figures.worst) {
            figures.worst = measured.worstLatency;
            figures.worstRound = measured;
        }
        floor.push_back(FloorRound(itemsFile, paintWindow, rows));
    }
    figures.bar = Median(bar);
    figures.floor = Median(floor);
    return figures;
}

}  // namespace

int wmain() {
    if (FAILED(::OleInitialize(nullptr))) return 2;
    int result = 0;
    {
        const std::wstring appData = AppDataFolderPath(nullptr);
        if (appData.empty()) return 1;
        EnsureNavitrelFolder(appData);
        const std::wstring itemsFile = ItemsFilePath(appData);
        const std::wstring aside = itemsFile + L".bench-aside";
        const bool hadFile = ::MoveFileExW(itemsFile.c_str(), aside.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
        SampleFiles samples;
        UniqueHWnd paintWindow(::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 600, nullptr,
                                                 nullptr, ::GetModuleHandleW(nullptr), nullptr));

        const CaseFigures small = MeasureCase(itemsFile, samples.Paths(), 200, paintWindow.Get(), kRounds);
        const CaseFigures thousand = MeasureCase(itemsFile, samples.Paths(), 1000, paintWindow.Get(), 3);
        const CaseFigures large = MeasureCase(itemsFile, samples.Paths(), 10000, paintWindow.Get(), 1);

        std::printf("startup: SetSite to first full paint; rounds: %d (200 rows), 3 (1000), 1 (10000)\n", kRounds);
        std::printf("200 rows     bar %9.1f ms  floor %9.1f ms  worst probe %7.1f ms\n", small.bar, small.floor, small.worst);
        std::printf("1000 rows    bar %9.1f ms  floor %9.1f ms  worst probe %7.1f ms\n", thousand.bar, thousand.floor,
                    thousand.worst);
        std::printf("10000 rows   bar %9.1f ms  floor %9.1f ms  worst probe %7.1f ms\n", large.bar, large.floor,
                    large.worst);
        for (const CaseFigures* shown : {&small, &thousand, &large}) {
            const BarFigures& r = shown->worstRound;
            std::printf("  longest wait began at %.1f ms; SetSite returned at %.1f ms, all rows in at %.1f ms, "
                        "painted at %.1f ms\n",
                        r.worstAt, r.sited, r.rowsIn, r.usable);
        }
        std::printf("ratio    start-up 200 rows: bar / floor = %.3f (goal <= 1.2)\n", small.bar / small.floor);
        std::printf("ratio    usable 10000 rows: bar / floor = %.3f\n", large.bar / large.floor);
        std::printf("ratio    never hung 1000 rows: worst probe / 50 ms = %.3f (goal <= 1.0)\n", thousand.worst / 50.0);
        std::printf("ratio    never hung 10000 rows: worst probe / 50 ms = %.3f (goal <= 1.0)\n", large.worst / 50.0);

        // A bar that lost rows (or never got them) measured something else:
        // its figures are no result.
        for (const CaseFigures* shown : {&small, &thousand, &large}) {
            if (shown->incompleteRounds == 0) continue;
            std::printf("FAILED   %d rows: in %d round(s) the bar held %d rows, not every row of its file\n",
                        shown->rows, shown->incompleteRounds, shown->rowsHeld);
            result = 1;
        }

        ::DeleteFileW(itemsFile.c_str());
        if (hadFile) ::MoveFileExW(aside.c_str(), itemsFile.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
    ::OleUninitialize();
    return result;
}
