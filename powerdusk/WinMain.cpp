// Entry point of powerdusk.exe (placeholder until the launcher lands).
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return 0; }
