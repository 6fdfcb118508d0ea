/*
 * Starts the launcher: the form is created, laid out from the config.ini beside the program,
 * shown, and the message loop runs; ProgramPath finds the program's own file.
 */
#include "Program.h"

#include "Application.h"
#include "ConfigFile.h"
#include "PowerActions.h"
#include "TForm1.h"

namespace powerdusk {

const wchar_t kApplicationTitle[] = L"Powerdusk";

int RunPowerdusk(HINSTANCE instance, const std::wstring& programPath, const PowerApi& api) {
    Application application;
    application.SetTitle(kApplicationTitle);
    PowerActions actions(api);
    TForm1 form1(application, ConfigFile::PathBesideProgram(programPath), actions);
    if (!form1.Create(instance)) return 1;
    form1.FormCreate();
    form1.Show(SW_SHOWNORMAL);
    return application.Run(form1);
}

std::wstring ProgramPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = ::GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
        if (length == 0) return std::wstring();
        // A length equal to the buffer size means the path was cut short, so the buffer doubles
        // (260, 520, ...) and the call repeats.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace powerdusk
