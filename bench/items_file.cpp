// Items file benchmark: saving and then reading the bar's rows.
//
// Bar: SaveItemsFile of a bar with 1,000 shortcuts to real files, then
// LoadItemsFile of that file into an empty bar as the bar loads it: every row
// made again with its name (target parsed, shell names, custom image none),
// the shell icons left to the background loader. When LoadItemsFile returns,
// every row shows its name.
//
// Floor: the same document built with the DOM alone (root, Items, per item
// Type, Name and Path) and saved to a file; then loaded again with the same
// 1,000 ParseDisplayName calls on the desktop folder.
//
// The two are measured in alternating rounds of one run; the medians and two
// ratios are printed: save + load against the whole floor, and the load until
// every row shows its name against the floor's load (goal of both: at most 1.5).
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
#include "SampleFiles.h"
#include "model/ItemList.h"
#include "model/ShellPidl.h"
#include "model/ShortcutItem.h"
#include "model/BarSettings.h"
#include "persist/ItemsFile.h"
#include "persist/XmlDom.h"
#include "support/Handles.h"

namespace {

using bench::Median;
using bench::Milliseconds;
using bench::Now;

constexpr int kShortcuts = 1000;
constexpr int kRounds = 7;

HWND MakeList() {
    return ::CreateWindowExW(0, L"LISTBOX", L"", WS_POPUP | LBS_HASSTRINGS | LBS_OWNERDRAWVARIABLE, 0, 0, 200, 600,
                             nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
}

struct BarFigures {
    double save = 0;
    double load = 0;
    int rowsLoaded = 0;  // rows the loaded bar held
};

BarFigures BarRound(HWND full, HWND empty, const BarSettings& settings) {
    BarFigures figures;
    LARGE_INTEGER start = Now();
    SaveItemsFile(full);
    LARGE_INTEGER saved = Now();
    LoadItemsFile(empty, settings, IconTiming::Later);
    LARGE_INTEGER loaded = Now();
    figures.save = Milliseconds(start, saved);
    figures.load = Milliseconds(saved, loaded);
    figures.rowsLoaded = int(::SendMessageW(empty, LB_GETCOUNT, 0, 0));
    ItemList(empty).FreeAll();
    return figures;
}

HRESULT AppendText(IXMLDOMDocument* document, IXMLDOMNode* parent, const wchar_t* name, const wchar_t* text) {
    ComPtr<IXMLDOMElement> element;
    UniqueBstr bstrName(name);
    UniqueBstr bstrText(text);
    HRESULT hr = document->createElement(bstrName.Get(), element.Put());
    if (FAILED(hr)) return hr;
    element->put_text(bstrText.Get());
    ComPtr<IXMLDOMNode> appended;
    return parent->appendChild(element.Get(), appended.Put());
}

HRESULT AppendNode(IXMLDOMDocument* document, IXMLDOMNode* parent, const wchar_t* name, ComPtr<IXMLDOMNode>& out) {
    UniqueVariant type;
    type.Get()->vt = VT_I4;
    type.Get()->lVal = NODE_ELEMENT;
    UniqueBstr bstrName(name);
    UniqueBstr noNamespace(L"");
    ComPtr<IXMLDOMNode> node;
    HRESULT hr = document->createNode(*type.Get(), bstrName.Get(), noNamespace.Get(), node.Put());
    if (FAILED(hr)) return hr;
    return parent->appendChild(node.Get(), out.Put());
}

struct FloorFigures {
    double save = 0;
    double load = 0;
};

// Build, save, load and the parsing of every path, with the DOM and the shell alone.
FloorFigures FloorRound(const std::vector<std::wstring>& paths, const std::wstring& file) {
    FloorFigures figures;
    LARGE_INTEGER start = Now();
    {
        ComPtr<IXMLDOMDocument> document;
        document.CoCreate(kDomDocumentClsid, CLSCTX_ALL);
        document->put_preserveWhiteSpace(VARIANT_TRUE);
        ComPtr<IXMLDOMNode> root;
        ComPtr<IXMLDOMNode> items;
        AppendNode(document.Get(), document.Get(), L"Navitrel", root);
        AppendNode(document.Get(), root.Get(), L"Items", items);
        for (size_t i = 0; i < paths.size(); ++i) {
            ComPtr<IXMLDOMNode> item;
            AppendNode(document.Get(), items.Get(), L"Item", item);
            AppendText(document.Get(), item.Get(), L"Type", L"ShortCut");
            AppendText(document.Get(), item.Get(), L"Name", paths[i].c_str() + paths[i].rfind(L'\\') + 1);
            AppendText(document.Get(), item.Get(), L"Path", paths[i].c_str());
        }
        UniqueVariant target;
        target.Get()->vt = VT_BSTR;
        target.Get()->bstrVal = ::SysAllocString(file.c_str());
        document->save(*target.Get());
    }
    const LARGE_INTEGER saved = Now();
    figures.save = Milliseconds(start, saved);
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
    }
    ComPtr<IShellFolder> desktop;
    ::SHGetDesktopFolder(desktop.Put());
    for (const std::wstring& path : paths) {
        std::wstring writable = path;
        LPITEMIDLIST list = nullptr;
        desktop->ParseDisplayName(nullptr, nullptr, &writable[0], nullptr, &list, nullptr);
        FreeShellMemory(list);
    }
    figures.load = Milliseconds(saved, Now());
    return figures;
}

}  // namespace

int wmain() {
    if (FAILED(::OleInitialize(nullptr))) return 2;
    bench::BenchReport report;
    {
        bench::BarFilesAside files;
        bench::SampleFiles samples(L"items", kShortcuts);
        if (!files.Ready() || !samples.Made()) {
            report.Fail("no application-data folder, or the sample files could not be made");
            ::OleUninitialize();
            return report.ExitCode();
        }
        BarSettings settings;
        UniqueHWnd full(MakeList());
        UniqueHWnd empty(MakeList());
        std::vector<ShellPidl> targets;
        for (const std::wstring& path : samples.Paths()) {
            ShellPidl target;
            if (!target.ParsePath(path.c_str())) continue;
            ItemList(full.Get(), settings).Append(NewShortcutItem(target.Get()));
            targets.push_back(std::move(target));
        }
        const int rows = int(::SendMessageW(full.Get(), LB_GETCOUNT, 0, 0));
        const std::wstring floorFile = files.Folder() + L"bench-floor.xml";

        // One warm-up round of each, then alternating rounds.
        BarRound(full.Get(), empty.Get(), settings);
        FloorRound(samples.Paths(), floorFile);
        std::vector<double> bar, save, load, floor, floorLoad;
        int shortRounds = 0;
        for (int round = 0; round < kRounds; ++round) {
            const BarFigures figures = BarRound(full.Get(), empty.Get(), settings);
            if (figures.rowsLoaded != rows) ++shortRounds;
            bar.push_back(figures.save + figures.load);
            save.push_back(figures.save);
            load.push_back(figures.load);
            const FloorFigures bare = FloorRound(samples.Paths(), floorFile);
            floor.push_back(bare.save + bare.load);
            floorLoad.push_back(bare.load);
        }
        ::DeleteFileW(floorFile.c_str());
        ItemList(full.Get()).FreeAll();

        std::printf("items_file: %d shortcuts to real files, %d rounds\n", rows, kRounds);
        std::printf("floor    median %9.1f ms  (DOM build + save + load, %d ParseDisplayName)\n", Median(floor),
                    rows);
        std::printf("bar      median %9.1f ms  (save %.1f ms + load %.1f ms)\n", Median(bar), Median(save),
                    Median(load));
        report.Ratio("bar / floor", Median(bar) / Median(floor), 1.5);
        std::printf("floor    load median %9.1f ms  (DOM load + %d ParseDisplayName)\n", Median(floorLoad), rows);
        report.Ratio("rows at once: load / floor load", Median(load) / Median(floorLoad), 1.5);
        if (rows != kShortcuts) report.Fail(bench::Text("the bar held %d of %d shortcuts", rows, kShortcuts));
        if (shortRounds > 0)
            report.Fail(bench::Text("in %d round(s) the file read back did not give every row", shortRounds));
    }
    ::OleUninitialize();
    return report.ExitCode();
}
