// The exports of navitrel.dll. Nothing thrown below an export leaves it: each
// answers with an HRESULT (or BOOL) only.
#include <windows.h>
#include <objbase.h>

#include "bar/BarWindow.h"
#include "bar/TooltipWindow.h"
#include "server/ClassObjects.h"
#include "support/EntryFirewall.h"
#include "support/Module.h"
#include "server/Registration.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) return StartModule(instance);
    if (reason == DLL_PROCESS_DETACH) {
        ReleaseClassObjects();
        // Unloaded by FreeLibrary (not at process end): the class goes with the module.
        if (!reserved) {
            BarWindow::UnregisterBarClass();
            TooltipWindow::UnregisterTooltipClass();
        }
        EndModule();
    }
    return TRUE;
}

extern "C" HRESULT WINAPI DllCanUnloadNow() { return ModuleLockCount() == 0 ? S_OK : S_FALSE; }

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* ppv) {
    return ComEntry([&] { return GetModuleClassObject(clsid, riid, ppv); });
}

extern "C" HRESULT WINAPI DllRegisterServer() { return ComEntry([] { return RegisterServer(); }); }

extern "C" HRESULT WINAPI DllUnregisterServer() { return ComEntry([] { return UnregisterServer(); }); }
