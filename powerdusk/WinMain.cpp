// Entry point of powerdusk.exe.
#include <windows.h>
#include <objbase.h>

#include "PowerApi.h"
#include "Program.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // Pictures are decoded through COM.
    HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // Stays 1 if RunPowerdusk throws.
    int exitCode = 1;
    // Every exception is caught here, so the COM cleanup below still runs.
    try {
        exitCode = powerdusk::RunPowerdusk(instance, powerdusk::ProgramPath(),
                                           powerdusk::SystemPowerApi());
    } catch (...) {
        exitCode = 1;
    }
    // SUCCEEDED also covers S_FALSE, the answer when this thread was already initialized.
    if (SUCCEEDED(com)) ::CoUninitialize();
    return exitCode;
}
