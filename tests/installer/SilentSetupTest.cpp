// navitrel-setup-x64.exe /S into a fresh folder, the installed product at work,
// and uninstall.exe /S taking everything away again but the user's bar files.
#include <windows.h>
#include <tlhelp32.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "InstalledCopy.h"
#include "RegistryDump.h"
#include "support/ClassIds.h"
#include "support/Handles.h"
#include "support/TestSupport.h"

using namespace installertest;
using servertest::DumpKey;
using servertest::KeyExists;
using servertest::ReadString;

namespace {

// The CLSID key paths are made by joining string literals at compile time.
constexpr wchar_t kBandClsidKey[] = L"CLSID\\" NAVITREL_BAND_CLSID_TEXT;
constexpr wchar_t kLoaderClsidKey[] = L"CLSID\\" NAVITREL_LOADER_CLSID_TEXT;
// Parent key of the Loader's helper-object entry; the uninstall test checks that this key itself
// remains.
constexpr wchar_t kHelperObjectsKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Browser Helper Objects";
// Version 1.0 of the type library, whose 0\win64 and HELPDIR values must name the installed copy.
constexpr wchar_t kTypeLibVersionKey[] = L"TypeLib\\{1AE216EE-934F-4078-A150-C3BCBD659C5B}\\1.0";
constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kDockRunValue[] = L"Navitrel Dock";
// The limit for each window wait and for each wait for a started program to end.
constexpr DWORD kWaitMs = 30000;

struct OwnedKey {
    HKEY root;
    std::wstring path;
};

// Every key DllRegisterServer writes (the classes, ProgIDs, helper object entry,
// type library and its interfaces).
std::vector<OwnedKey> ServerKeys() {
    // Used both to check that every key exists after setup and that none is left after uninstall.
    return {
        {HKEY_CLASSES_ROOT, L"Navitrel.Navitrel.1"},
        {HKEY_CLASSES_ROOT, L"Navitrel.Navitrel"},
        {HKEY_CLASSES_ROOT, kBandClsidKey},
        {HKEY_CLASSES_ROOT, L"NavitrelLoader.Loader.1"},
        {HKEY_CLASSES_ROOT, L"NavitrelLoader.Loader"},
        {HKEY_CLASSES_ROOT, kLoaderClsidKey},
        {HKEY_LOCAL_MACHINE, std::wstring(kHelperObjectsKey) + L"\\" NAVITREL_LOADER_CLSID_TEXT},
        {HKEY_CLASSES_ROOT, L"TypeLib\\{1AE216EE-934F-4078-A150-C3BCBD659C5B}"},
        {HKEY_CLASSES_ROOT, L"Interface\\{26D8B2A0-53A2-4D99-8CC5-D7D481CADAD8}"},
        {HKEY_CLASSES_ROOT, L"Interface\\{2061261D-BB37-4453-955F-25CA4AE258C5}"},
    };
}

// Each dumped line gets its key path and ">" in front, so identical lines under two keys stay
// distinct. Lines follow the order of ServerKeys, so two dumps compare line by line.
std::vector<std::wstring> DumpServerKeys() {
    std::vector<std::wstring> lines;
    for (const OwnedKey& key : ServerKeys())
        for (const std::wstring& line : DumpKey(key.root, key.path)) lines.push_back(key.path + L">" + line);
    return lines;
}

// Keeps only the low byte of each character; used just for failure messages.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Case-insensitive, since a path read from the registry may differ in case from the folder the
// test chose.
bool SamePath(const std::wstring& a, const std::wstring& b) { return ::lstrcmpiW(a.c_str(), b.c_str()) == 0; }

// DllRegisterServer of the DLL at path, as regsvr32 calls it.
HRESULT RegisterLikeRegsvr32(const std::wstring& path) {
    // The DLL stays loaded until module goes out of scope, after DllRegisterServer has returned. A
    // load failure comes back as the Win32 error turned into an HRESULT.
    UniqueHModule module(::LoadLibraryW(path.c_str()));
    if (!module) return HRESULT_FROM_WIN32(::GetLastError());
    using Entry = HRESULT(WINAPI*)();
    // GetProcAddress's result is cast through void* to reach the entry's function type.
    auto entry = reinterpret_cast<Entry>(reinterpret_cast<void*>(::GetProcAddress(module.Get(), "DllRegisterServer")));
    return entry ? entry() : HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
}

bool ReadDword(HKEY root, const std::wstring& path, const wchar_t* name, DWORD& value) {
    // size is passed in and out. RRF_RT_REG_DWORD makes the read fail when the value is missing or
    // of another type.
    DWORD size = sizeof value;
    return ::RegGetValueW(root, path.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size) == ERROR_SUCCESS;
}

bool PathExists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

struct WindowSearch {
    DWORD processId;
    const wchar_t* className;
    HWND found;
};

// Returning FALSE stops the enumeration at the first match; TRUE goes on to the next window. Class
// names longer than the 64-character buffer are cut off and don't match.
BOOL CALLBACK MatchWindow(HWND hwnd, LPARAM lParam) {
    auto* search = reinterpret_cast<WindowSearch*>(lParam);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(hwnd, &owner);
    wchar_t className[64] = L"";
    ::GetClassNameW(hwnd, className, 64);
    if (owner != search->processId || ::lstrcmpW(className, search->className) != 0) return TRUE;
    search->found = hwnd;
    return FALSE;
}

// A top-level window of the process with that class, or (parent given) a
// window of that class anywhere below parent.
HWND FindWindowOf(DWORD processId, const wchar_t* className, HWND parent = nullptr) {
    // found stays nullptr when no window matches.
    WindowSearch search{processId, className, nullptr};
    // EnumChildWindows walks every descendant of parent, not just its direct children.
    if (parent) ::EnumChildWindows(parent, MatchWindow, reinterpret_cast<LPARAM>(&search));
    else ::EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The full path of the module named name loaded in the process; empty when none.
std::wstring LoadedModulePath(DWORD processId, const wchar_t* name) {
    // A module snapshot of another process; the handle is checked against both null and
    // INVALID_HANDLE_VALUE.
    UniqueKernelHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, processId));
    if (!snapshot || snapshot.Get() == INVALID_HANDLE_VALUE) return std::wstring();
    MODULEENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Module32FirstW(snapshot.Get(), &entry); more; more = ::Module32NextW(snapshot.Get(), &entry)) {
        // szModule is the base name, compared without regard to case; the first match's full path
        // is returned.
        if (::lstrcmpiW(entry.szModule, name) == 0) return entry.szExePath;
    }
    return std::wstring();
}

// A program of the installed copy or the build, started as its own process and
// closed with WM_CLOSE when the test lets go of it.
class StartedProgram {
public:
    StartedProgram(const std::wstring& program, const std::wstring& workingFolder) {
        std::wstring commandLine = L"\"" + program + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started{};
        // On failure process_ stays empty, so Started() is false and the destructor does nothing.
        if (!::CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                              workingFolder.c_str(), &startup, &started))
            return;
        process_.Reset(started.hProcess);
        thread_.Reset(started.hThread);
        id_ = started.dwProcessId;
    }
    ~StartedProgram() {
        if (!process_) return;
        // A zero-timeout wait tells whether the program is still running; only then is it killed,
        // and the destructor waits up to kWaitMs for it to end.
        if (::WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT) ::TerminateProcess(process_.Get(), 99);
        ::WaitForSingleObject(process_.Get(), kWaitMs);
    }
    bool Started() const { return static_cast<bool>(process_); }
    DWORD Id() const { return id_; }

    // Waits until a window of the class shows below parent (or at the top),
    // describing a message box that comes instead. nullptr when none came.
    HWND WaitForWindow(const wchar_t* className, HWND parent, testsupport::ModalBox& box) const {
        // Polls about every 20 ms, up to kWaitMs. The top-level dialog class #32770 of the process
        // is checked first, so a box that shows instead of the window ends the wait at once with
        // its description in box.
        for (DWORD waited = 0; waited < kWaitMs; waited += 20) {
            if (HWND shown = FindWindowOf(id_, L"#32770")) {
                box = testsupport::ModalBoxWatcher::Describe(shown);
                return nullptr;
            }
            HWND found = FindWindowOf(id_, className, parent);
            if (found && ::IsWindowVisible(found)) return found;
            // The 20 ms wait is also the pause between rounds, and it ends the search early if the
            // program has exited.
            if (::WaitForSingleObject(process_.Get(), 20) == WAIT_OBJECT_0) return nullptr;
        }
        return nullptr;
    }
    // Closes the window as a user would and waits for the program to end.
    bool CloseAndWait(HWND window) const {
        ::PostMessageW(window, WM_CLOSE, 0, 0);
        // True only when the program ended within kWaitMs after WM_CLOSE was posted.
        return ::WaitForSingleObject(process_.Get(), kWaitMs) == WAIT_OBJECT_0;
    }

private:
    UniqueKernelHandle process_;
    UniqueKernelHandle thread_;
    DWORD id_ = 0;
};

class SilentSetup : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here stops the test before its body, so no test runs against a half-made
        // install.
        ASSERT_TRUE(appData_.Ready());
        ASSERT_TRUE(copy_.Install()) << Narrow(copy_.Folder());
    }

    // Declared first: the uninstall in the copy's destructor still sees the test's folder.
    testsupport::ScopedAppDataFolder appData_;
    InstalledCopy copy_;
};

}  // namespace

TEST_F(SilentSetup, RegistersTheInstalledDllWithTheKeysItsOwnRegistrationWrites) {
    // Taken before the DLL's own registration runs, so the later dump shows whether regsvr32 would
    // change anything setup wrote.
    const std::vector<std::wstring> installed = DumpServerKeys();
    for (const OwnedKey& key : ServerKeys()) EXPECT_TRUE(KeyExists(key.root, key.path)) << Narrow(key.path);
    for (const wchar_t* classKey : {kBandClsidKey, kLoaderClsidKey}) {
        const std::wstring server = std::wstring(classKey) + L"\\InprocServer32";
        // Both classes must name the installed DLL and not the build's, compared without regard to
        // case.
        EXPECT_TRUE(SamePath(ReadString(HKEY_CLASSES_ROOT, server, nullptr), copy_.DllPath()))
            << Narrow(ReadString(HKEY_CLASSES_ROOT, server, nullptr));
        EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, server, L"ThreadingModel"), L"Apartment");
    }
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT,
                          std::wstring(kBandClsidKey) + L"\\Implemented Categories\\{00021493-0000-0000-C000-000000000046}"));
    EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, kBandClsidKey, L"DefaultLoad"), L"TRUE");
    EXPECT_TRUE(SamePath(ReadString(HKEY_CLASSES_ROOT, std::wstring(kTypeLibVersionKey) + L"\\0\\win64", nullptr),
                         copy_.DllPath()));
    EXPECT_TRUE(SamePath(ReadString(HKEY_CLASSES_ROOT, std::wstring(kTypeLibVersionKey) + L"\\HELPDIR", nullptr),
                         copy_.Folder()));

    // regsvr32 on the installed DLL would write exactly what setup left.
    ASSERT_EQ(RegisterLikeRegsvr32(copy_.DllPath()), S_OK);
    // Equal dumps, key by key and line by line, mean setup wrote the same keys and values as
    // DllRegisterServer.
    EXPECT_EQ(DumpServerKeys(), installed);
}

TEST_F(SilentSetup, InstallsTheFilesTheStartMenuFolderAndA64BitAddRemoveProgramsEntry) {
    for (const wchar_t* name :
         {L"navitrel.dll", L"powerdusk.exe", L"config.ini", L"readme.html", L"install.html", L"uninstall.exe"}) {
        EXPECT_TRUE(testsupport::FileExists(copy_.File(name))) << Narrow(name);
    }
    // The readme must hold its install section and a link to install.html, which must exist and
    // have its own title.
    const std::string readme = testsupport::ReadFileBytes(copy_.File(L"readme.html"));
    EXPECT_NE(readme.find("<h2>Install on Windows</h2>"), std::string::npos);
    EXPECT_NE(readme.find("href=\"install.html"), std::string::npos) << "README's link to the notes";
    EXPECT_NE(testsupport::ReadFileBytes(copy_.File(L"install.html")).find("<title>Installing Navitrel and Powerdusk</title>"),
              std::string::npos);
    EXPECT_TRUE(testsupport::FileExists(copy_.File(L"navitrel-dock.exe")));

    const std::wstring menu = InstalledCopy::StartMenuFolder();
    EXPECT_TRUE(testsupport::FileExists(menu + L"\\Powerdusk.lnk"));
    EXPECT_TRUE(testsupport::FileExists(menu + L"\\Navitrel Read Me.lnk"));
    EXPECT_TRUE(testsupport::FileExists(menu + L"\\Navitrel Dock.lnk"));
    // Starting the dock at sign-in is off unless asked for.
    EXPECT_EQ(ReadString(HKEY_CURRENT_USER, kRunKey, kDockRunValue), L"");

    // Quoted because the copy's folder name holds spaces; the quiet string is the same command
    // followed by " /S".
    const std::wstring uninstaller = L"\"" + copy_.File(L"uninstall.exe") + L"\"";
    const struct {
        const wchar_t* name;
        std::wstring value;
    } strings[] = {
        {L"DisplayName", L"Navitrel (64-bit)"},
        {L"InstallLocation", copy_.Folder()},
        {L"UninstallString", uninstaller},
        {L"QuietUninstallString", uninstaller + L" /S"},
        {L"HelpLink", copy_.File(L"install.html")},
    };
    for (const auto& entry : strings) {
        EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, kUninstallKey, entry.name), entry.value) << Narrow(entry.name);
    }
    // The version only has to be present; its text is not fixed.
    EXPECT_FALSE(ReadString(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayVersion").empty());
    DWORD value = 0;
    // Each DWORD must be read and have the expected value; value is reused from one read to the
    // next.
    EXPECT_TRUE(ReadDword(HKEY_LOCAL_MACHINE, kUninstallKey, L"NoModify", value) && value == 1);
    EXPECT_TRUE(ReadDword(HKEY_LOCAL_MACHINE, kUninstallKey, L"NoRepair", value) && value == 1);
    EXPECT_TRUE(ReadDword(HKEY_LOCAL_MACHINE, kUninstallKey, L"EstimatedSize", value) && value > 0);
    // The 64-bit view only: 32-bit programs' view has no entry.
    UniqueHKey wow;
    // KEY_WOW64_32KEY opens the 32-bit view, where the entry must not exist.
    EXPECT_NE(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ | KEY_WOW64_32KEY, wow.Put()),
              ERROR_SUCCESS);
}

TEST_F(SilentSetup, TheHostOpensTheBarFromTheInstalledDll) {
    // Only the installed copy is registered: the Loader listed as helper object
    // opens the bar in the new folder window by itself.
    // A per-user choice left by an earlier test would win over the machine's.
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Navitrel", L"DefaultLoad");
    // The host runs with the installed folder as its working folder.
    StartedProgram host(testsupport::HostExePath(), copy_.Folder());
    ASSERT_TRUE(host.Started());
    testsupport::ModalBox box;
    // First the top-level folder window, then the bar below it; a message box instead of either
    // puts its text into the failure message.
    HWND folderWindow = host.WaitForWindow(L"CabinetWClass", nullptr, box);
    ASSERT_TRUE(folderWindow) << Narrow(box.text);
    HWND bar = host.WaitForWindow(L"Railstrip", folderWindow, box);
    ASSERT_TRUE(bar) << Narrow(box.text);
    // The navitrel.dll loaded in the host must be the installed one.
    EXPECT_TRUE(SamePath(LoadedModulePath(host.Id(), L"navitrel.dll"), copy_.DllPath()))
        << Narrow(LoadedModulePath(host.Id(), L"navitrel.dll"));

    // The bar closes with its window and saves into the user's folder.
    ASSERT_TRUE(host.CloseAndWait(folderWindow));
    // Both files are looked for in the test's own AppData folder.
    EXPECT_TRUE(testsupport::FileExists(appData_.ItemsFile()));
    EXPECT_TRUE(testsupport::FileExists(appData_.SettingsFile()));
}

TEST_F(SilentSetup, PowerduskOpensWithTheSampleConfigWithoutAComplaint) {
    // The working folder is the test program's folder, not the installed copy's.
    StartedProgram powerdusk(copy_.File(L"powerdusk.exe"), testsupport::ProgramFolder());
    ASSERT_TRUE(powerdusk.Started());
    testsupport::ModalBox box;
    HWND form = powerdusk.WaitForWindow(L"TForm1", nullptr, box);
    ASSERT_TRUE(form) << "box: " << Narrow(box.text);
    wchar_t caption[64] = L"";
    ::GetWindowTextW(form, caption, 64);
    EXPECT_STREQ(caption, L"Powerdusk");
    RECT bounds{};
    ::GetWindowRect(form, &bounds);
    // The form's outer size must be exactly 361 by 96.
    EXPECT_EQ(bounds.right - bounds.left, 361);
    EXPECT_EQ(bounds.bottom - bounds.top, 96);
    const std::string before = testsupport::ReadFileBytes(copy_.File(L"config.ini"));
    ASSERT_TRUE(powerdusk.CloseAndWait(form));
    // Opening and closing the program must leave the installed config.ini byte for byte as it was.
    EXPECT_EQ(testsupport::ReadFileBytes(copy_.File(L"config.ini")), before);
}

TEST_F(SilentSetup, SilentUninstallRemovesEveryKeyAndFileAndKeepsTheUsersBarFiles) {
    const struct {
        std::wstring path;
        std::string bytes;
    } userFiles[] = {
        {appData_.ItemsFile(), "<Navitrel><Item><Name>kept</Name></Item></Navitrel>"},
        {appData_.SettingsFile(), "<Navitrel><General><Width>123</Width></General></Navitrel>"},
        {appData_.NavitrelFolder() + L"\\notes.txt", "the user's own file"},
    };
    // The user's folder is made by the test; CreateDirectoryW fails if it already exists in the
    // fresh AppData folder.
    ASSERT_TRUE(::CreateDirectoryW(appData_.NavitrelFolder().c_str(), nullptr));
    for (const auto& file : userFiles) ASSERT_TRUE(testsupport::WriteFileBytes(file.path, file.bytes));

    ASSERT_TRUE(copy_.Uninstall());

    for (const OwnedKey& key : ServerKeys()) EXPECT_FALSE(KeyExists(key.root, key.path)) << Narrow(key.path);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    // Shared parent keys must survive; only the product's own keys go.
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, L"CLSID"));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kHelperObjectsKey));
    // The install folder itself must be gone, since it held nothing of the user's.
    EXPECT_FALSE(PathExists(copy_.Folder())) << "left in the folder: " << Narrow(copy_.Folder());
    EXPECT_FALSE(PathExists(InstalledCopy::StartMenuFolder()));
    for (const auto& file : userFiles) EXPECT_EQ(testsupport::ReadFileBytes(file.path), file.bytes) << Narrow(file.path);
}

TEST_F(SilentSetup, TheSignInOptionStartsTheDockAtSignInUntilUninstalled) {
    // A second install over the existing copy, this time with the sign-in option; the Run value
    // must hold the quoted path of navitrel-dock.exe.
    ASSERT_TRUE(copy_.Install(L"/STARTDOCK"));
    EXPECT_EQ(ReadString(HKEY_CURRENT_USER, kRunKey, kDockRunValue), L"\"" + copy_.File(L"navitrel-dock.exe") + L"\"");
    ASSERT_TRUE(copy_.Uninstall());
    EXPECT_EQ(ReadString(HKEY_CURRENT_USER, kRunKey, kDockRunValue), L"");
}

TEST_F(SilentSetup, InstallingAgainReplacesTheProgramsAndKeepsTheUsersConfigIni) {
    const std::string edited = "[Main]\r\nTitel=My own launcher\r\n";
    ASSERT_TRUE(testsupport::WriteFileBytes(copy_.File(L"config.ini"), edited));
    // A changed readme shows whether reinstalling replaces program files, while the changed
    // config.ini must stay.
    ASSERT_TRUE(testsupport::WriteFileBytes(copy_.File(L"readme.html"), "stale"));

    ASSERT_TRUE(copy_.Install());
    EXPECT_EQ(testsupport::ReadFileBytes(copy_.File(L"config.ini")), edited);
    EXPECT_NE(testsupport::ReadFileBytes(copy_.File(L"readme.html")), "stale");
    EXPECT_TRUE(SamePath(ReadString(HKEY_CLASSES_ROOT, std::wstring(kBandClsidKey) + L"\\InprocServer32", nullptr),
                         copy_.DllPath()));
    // Registration and the uninstall entry must still point at the same folder after the second
    // install.
    EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, kUninstallKey, L"InstallLocation"), copy_.Folder());
}

// The uninstaller removes config.ini only as setup installed it: a changed
// one is the user's own and stays, and the folder with it; everything setup
// installed besides goes.
TEST_F(SilentSetup, UninstallKeepsAChangedConfigIniAndItsFolder) {
    // Appending to the installed text makes the file differ from what setup installed.
    const std::string edited = testsupport::ReadFileBytes(copy_.File(L"config.ini")) + "; my own note\r\n";
    ASSERT_TRUE(testsupport::WriteFileBytes(copy_.File(L"config.ini"), edited));

    ASSERT_TRUE(copy_.Uninstall());
    EXPECT_EQ(testsupport::ReadFileBytes(copy_.File(L"config.ini")), edited);
    // Every other installed file must be gone, even though the folder stays because of config.ini.
    for (const wchar_t* name : {L"navitrel.dll", L"powerdusk.exe", L"navitrel-dock.exe", L"readme.html",
                                L"install.html", L"uninstall.exe"})
        EXPECT_FALSE(PathExists(copy_.File(name))) << Narrow(name);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    EXPECT_FALSE(PathExists(InstalledCopy::StartMenuFolder()));
}
