// portable-check.exe: run by PortableZip.cmake in a fresh prefix where the
// portable zip was unpacked into NAVITREL_PORTABLE_FOLDER. Nothing is
// registered there: the dock must open the bar from the navitrel.dll beside it.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "../../dock/DockProcess.h"
#include "support/ClassIds.h"
#include "support/Handles.h"

namespace {

std::wstring PortableFolder() {
    wchar_t folder[MAX_PATH] = L"";
    const DWORD length = ::GetEnvironmentVariableW(L"NAVITREL_PORTABLE_FOLDER", folder, MAX_PATH);
    return length && length < MAX_PATH ? std::wstring(folder, length) : std::wstring();
}

}  // namespace

TEST(PortableZip, TheDockFromItOpensItsBarWithNothingRegistered) {
    const std::wstring folder = PortableFolder();
    ASSERT_FALSE(folder.empty()) << "NAVITREL_PORTABLE_FOLDER is not set";
    UniqueHKey bandClass;
    ASSERT_NE(::RegOpenKeyExW(HKEY_CLASSES_ROOT, L"CLSID\\" NAVITREL_BAND_CLSID_TEXT, 0, KEY_READ,
                              bandClass.Put()),
              ERROR_SUCCESS)
        << "the band's class is registered in this prefix";

    docktest::DockProcess dock(folder + L"\\navitrel-dock.exe");
    ASSERT_TRUE(dock.Started());
    HWND window = dock.WaitForDock();
    ASSERT_TRUE(window) << "no dock with its bar came";
    EXPECT_TRUE(docktest::DockProcess::BarOf(window));
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    DWORD exitCode = 99;
    ASSERT_TRUE(dock.WaitForExit(exitCode));
    EXPECT_EQ(exitCode, 0u);
}
