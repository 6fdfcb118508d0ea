// navitrel-host.exe (placeholder until the host stand-in lands).
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return 0; }
