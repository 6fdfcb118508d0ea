// navitrel-shots.exe: takes the README's pictures of the bar and draws the
// sample pictures the demo's files point at. scripts/screenshots.sh runs it
// in a prefix where navitrel.dll is registered.
//
//   navitrel-shots.exe bar FILE.png [--folder PATH] [--title TEXT]
//       the folder window with the bar
//   navitrel-shots.exe tooltip FILE.png [--row N] [--folder PATH] [--title TEXT]
//       the same while the pointer rests on row N (from 0) and its tooltip shows
//   navitrel-shots.exe options FILE.png [--folder PATH] [--title TEXT]
//       the options sheet, opened from the bar's right-click menu
//   navitrel-shots.exe pictures FOLDER
//       writes dusk.jpg, powerdusk.ico and star.png into FOLDER
//
// Exits 0 when the picture was saved, 1 when not, 2 on bad arguments.
#include <windows.h>
#include <ole2.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "SamplePictures.h"
#include "Scenes.h"
#include "support/EntryFirewall.h"

namespace {

int Usage() {
    fwprintf(stderr, L"usage: navitrel-shots.exe bar|tooltip|options FILE.png [--row N] [--folder PATH] "
                     L"[--title TEXT]\n       navitrel-shots.exe pictures FOLDER\n");
    return 2;
}

std::vector<std::wstring> Arguments() {
    std::vector<std::wstring> args;
    int count = 0;
    LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!argv) return args;
    for (int i = 1; i < count; ++i) args.push_back(argv[i]);
    ::LocalFree(argv);
    return args;
}

int Run(const std::vector<std::wstring>& args) {
    if (args.size() < 2) return Usage();
    const std::wstring& scene = args[0];
    if (scene == L"pictures") return args.size() == 2 && shots::WriteSamplePictures(args[1]) ? 0 : 1;

    shots::SceneOptions options;
    options.output = args[1];
    for (size_t i = 2; i < args.size(); ++i) {
        if (i + 1 >= args.size()) return Usage();
        const std::wstring& name = args[i];
        const std::wstring& value = args[++i];
        if (name == L"--folder") {
            options.folder = value;
        } else if (name == L"--title") {
            options.title = value;
        } else if (name == L"--row") {
            wchar_t* end = nullptr;
            const long row = std::wcstol(value.c_str(), &end, 10);
            if (end == value.c_str() || *end || row < 0 || row > 1000) return Usage();
            options.row = int(row);
        } else {
            return Usage();
        }
    }
    bool saved = false;
    if (scene == L"bar") saved = shots::ShootBar(options);
    else if (scene == L"tooltip") saved = shots::ShootTooltip(options);
    else if (scene == L"options") saved = shots::ShootOptions(options);
    else return Usage();
    return saved ? 0 : 1;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    if (FAILED(::OleInitialize(nullptr))) return 1;
    const int result = GuardedEntry([] { return Run(Arguments()); },
                                    [] {
                                        fwprintf(stderr, L"navitrel-shots: stopped by an error\n");
                                        return 1;
                                    });
    ::OleUninitialize();
    return result;
}
