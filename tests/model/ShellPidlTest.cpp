// The shell item helpers against the real shell namespace.
#include <gtest/gtest.h>

#include <shlobj.h>
#include <shlwapi.h>
#include <cstring>
#include <cwchar>
#include <string>

#include "ItemListWindow.h"
#include "model/ShellPidl.h"
#include "model/ShortcutItem.h"
#include "support/Platform.h"
#include "support/PlatformAnswer.h"
#include "support/TestPaths.h"

namespace {

ShellPidl SpecialFolder(int csidl) {
    LPITEMIDLIST list = nullptr;
    EXPECT_HRESULT_SUCCEEDED(::SHGetSpecialFolderLocation(nullptr, csidl, &list));
    return ShellPidl(list);
}

int IconEdge(HICON icon) {
    ICONINFO info{};
    if (!::GetIconInfo(icon, &info)) return 0;
    UniqueHBitmap color(info.hbmColor);
    UniqueHBitmap mask(info.hbmMask);
    BITMAP bitmap{};
    ::GetObjectW(color ? color.Get() : mask.Get(), sizeof(bitmap), &bitmap);
    return bitmap.bmWidth;
}

int ItemCount(LPCITEMIDLIST list) {
    int count = 0;
    for (LPCITEMIDLIST walk = list; walk && walk->mkid.cb; walk = ::ILGetNext(walk)) ++count;
    return count;
}

// A private folder under the temporary folder; its files and itself are
// removed at the end.
class TempFolder {
public:
    TempFolder() {
        path_ = std::wstring(L"\\\\?\\") + testsupport::UniqueTempPath(L"navitrel-shell");
        ::CreateDirectoryW(path_.c_str(), nullptr);
    }
    ~TempFolder() {
        WIN32_FIND_DATAW found{};
        const HANDLE search = ::FindFirstFileW((path_ + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    ::DeleteFileW((path_ + L"\\" + found.cFileName).c_str());
            } while (::FindNextFileW(search, &found));
            ::FindClose(search);
        }
        ::RemoveDirectoryW(path_.c_str());
    }
    // The folder without the long-path prefix.
    std::wstring Path() const { return path_.substr(4); }

private:
    std::wstring path_;
};

bool WriteText(const std::wstring& path, const std::string& text) {
    UniqueFileHandle file(::CreateFileW((L"\\\\?\\" + path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file && ::WriteFile(file.Get(), text.data(), DWORD(text.size()), &written, nullptr) &&
           written == text.size();
}

bool FileExists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Lets the thread's messages run until done() holds or about timeoutMs passed.
template <class Done>
bool PumpUntil(Done done, DWORD timeoutMs) {
    const DWORD start = ::GetTickCount();
    while (!done()) {
        if (::GetTickCount() - start > timeoutMs) return false;
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
        ::Sleep(20);
    }
    return true;
}

}  // namespace

// Virtual folders have no file-system path: their parsing names must parse
// back to the same lists. The desktop's empty list parses to another list
// (the desktop folder's own path), so it is only required to parse.
TEST(ShellPidl, ParsingNamesParseBack) {
    const int folders[] = {CSIDL_BITBUCKET, CSIDL_CONTROLS, CSIDL_DRIVES, CSIDL_NETWORK, CSIDL_PRINTERS,
                           CSIDL_DESKTOP};
    for (int csidl : folders) {
        SCOPED_TRACE(csidl);
        ShellPidl folder = SpecialFolder(csidl);
        const std::wstring name = folder.ParsingName();
        ASSERT_FALSE(name.empty());
        ShellPidl parsed;
        ASSERT_TRUE(parsed.ParsePath(name.c_str())) << std::string(name.begin(), name.end());
        if (csidl == CSIDL_DESKTOP) continue;
        EXPECT_EQ(name.compare(0, 3, L"::{"), 0);
        EXPECT_TRUE(::ILIsEqual(folder.Get(), parsed.Get()));
        EXPECT_EQ(parsed.ParsingName(), name);
        EXPECT_FALSE(folder.EditingName().empty());
    }
}

TEST(ShellPidl, DisplayNameIsCutTo261Characters) {
    // A name handed back in shell memory, longer than the name buffer.
    const std::wstring longName(300, L'q');
    STRRET name{};
    name.uType = STRRET_WSTR;
    name.pOleStr = static_cast<LPWSTR>(::CoTaskMemAlloc((longName.size() + 1) * sizeof(wchar_t)));
    ASSERT_NE(name.pOleStr, nullptr);
    std::wmemcpy(name.pOleStr, longName.c_str(), longName.size() + 1);
    EXPECT_EQ(DisplayNameFromStrRet(name, nullptr), longName.substr(0, 261));

    // A file whose full path is longer: its parsing name is the shell's own,
    // never cut below 261 (Wine's shell itself stops paths at 259).
    TempFolder folder;
    const std::wstring fileName = std::wstring(240, L'n') + L".txt";
    const std::wstring path = folder.Path() + L"\\" + fileName;
    ASSERT_GT(path.size(), 261u);
    ASSERT_TRUE(WriteText(path, "x"));
    // The whole path is too long to parse: take the file's list from its folder.
    ShellPidl parent;
    ASSERT_TRUE(parent.ParsePath(folder.Path().c_str()));
    ComPtr<IShellFolder> desktop;
    ASSERT_HRESULT_SUCCEEDED(::SHGetDesktopFolder(desktop.Put()));
    ComPtr<IShellFolder> container;
    ASSERT_HRESULT_SUCCEEDED(desktop->BindToObject(parent.Get(), nullptr, IID_IShellFolder, container.PutVoid()));
    ComPtr<IEnumIDList> files;
    ASSERT_EQ(container->EnumObjects(nullptr, SHCONTF_NONFOLDERS, files.Put()), S_OK);
    LPITEMIDLIST child = nullptr;
    ASSERT_EQ(files->Next(1, &child, nullptr), S_OK);
    ShellPidl relative(child);
    ShellPidl item(::ILCombine(parent.Get(), relative.Get()));
    ASSERT_FALSE(item.Empty());
    const std::wstring parsing = item.ParsingName();
    EXPECT_GE(parsing.size(), 259u);
    EXPECT_LE(parsing.size(), 261u);
    EXPECT_EQ(parsing, path.substr(0, parsing.size()));
    EXPECT_EQ(item.EditingName(), fileName);
}

TEST(ShellPidl, CopyOfATwoItemList) {
    ShellPidl drive;
    ASSERT_TRUE(drive.ParsePath(L"C:\\"));
    ASSERT_EQ(ItemCount(drive.Get()), 2);
    const UINT size = PidlSize(drive.Get());
    const LPCITEMIDLIST second = ::ILGetNext(drive.Get());
    EXPECT_EQ(size, UINT(drive.Get()->mkid.cb) + second->mkid.cb);
    EXPECT_EQ(size + 2, ::ILGetSize(drive.Get()));

    ShellPidl copy(drive.CopyOut());
    ASSERT_FALSE(copy.Empty());
    EXPECT_NE(copy.Get(), drive.Get());
    EXPECT_TRUE(ShellBlockAlive(copy.Get()));
    EXPECT_EQ(PidlSize(copy.Get()), size);
    EXPECT_EQ(std::memcmp(copy.Get(), drive.Get(), size + 2), 0);
    EXPECT_TRUE(::ILIsEqual(copy.Get(), drive.Get()));

    EXPECT_EQ(PidlSize(nullptr), 0u);
    EXPECT_EQ(ShellPidl().CopyOut(), nullptr);
}

TEST(ShellPidl, AttachDetachAndForeignMemory) {
    ShellPidl holder(SpecialFolder(CSIDL_DRIVES).Detach());
    const LPITEMIDLIST first = holder.Get();
    holder.Attach(SpecialFolder(CSIDL_CONTROLS).Detach());
    EXPECT_FALSE(ShellBlockAlive(first));

    const LPITEMIDLIST handed = holder.Detach();
    EXPECT_TRUE(holder.Empty());
    EXPECT_TRUE(ShellBlockAlive(handed));
    FreeShellMemory(handed);
    EXPECT_FALSE(ShellBlockAlive(handed));

    // Memory the shell allocator did not make is left alone.
    static BYTE notShellMemory[16] = {1, 2, 3};
    FreeShellMemory(notShellMemory);
    FreeShellMemory(nullptr);
    EXPECT_EQ(notShellMemory[2], 3);
}

TEST(ShellPidl, EmptyAndUnparsableHolders) {
    ShellPidl unparsable;
    unparsable.Attach(SpecialFolder(CSIDL_DRIVES).Detach());
    EXPECT_FALSE(unparsable.ParsePath(L"Q:\\no such folder\\no such file.txt"));
    EXPECT_TRUE(unparsable.Empty());

    const ShellPidl empty;
    IShellFolder* folder = reinterpret_cast<IShellFolder*>(1);
    LPCITEMIDLIST last = nullptr;
    EXPECT_EQ(empty.BindToParent(&folder, &last), E_FAIL);
    EXPECT_EQ(folder, nullptr);
    EXPECT_TRUE(empty.ParsingName().empty());
    EXPECT_TRUE(empty.EditingName().empty());
    EXPECT_FALSE(empty.GetIcon(32));
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(empty.GetUIObject(nullptr, IID_IContextMenu, &object), E_FAIL);
    EXPECT_EQ(object, nullptr);
    CMINVOKECOMMANDINFOEX info{};
    EXPECT_FALSE(empty.InvokeDefaultCommand(nullptr, info));
}

TEST(ShellPidl, UIObjectOfAFolder) {
    TempFolder folder;
    ShellPidl item;
    ASSERT_TRUE(item.ParsePath(folder.Path().c_str()));
    ComPtr<IContextMenu> menu;
    EXPECT_HRESULT_SUCCEEDED(item.GetUIObject(nullptr, IID_IContextMenu, menu.PutVoid()));
    EXPECT_TRUE(menu);
    ComPtr<IDropTarget> target;
    EXPECT_HRESULT_SUCCEEDED(item.GetUIObject(nullptr, IID_IDropTarget, target.PutVoid()));
    EXPECT_TRUE(target);
}

// The default command of a batch file, through either branch of the code:
// Windows runs it through the item's context menu, handing the shell a
// request that carries the Ctrl and Shift keys held at that moment; under
// Wine (whose item menus accept the request and run nothing for a file) it
// goes to ShellExecuteExW, which runs the file and takes no keys. Here the
// Windows branch is checked by the request it hands the shell only: the
// file runs through the ShellExecuteExW branch alone.
TEST(ShellPidl, DefaultCommandRunsThroughShellExecuteHereAndTheMenuBranchOnlyBuildsItsRequest) {
    const bool wine = RunningUnderWine();
    struct Case {
        const char* branch;
        PlatformAnswer answer;
        bool keysGoToTheShell;
        bool runsHere;
    };
    const Case cases[] = {
        {"context menu", PlatformAnswer::Windows, true, !wine},
        {"ShellExecuteExW", PlatformAnswer::Wine, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.branch);
        testsupport::ScopedPlatformAnswer answer(c.answer);
        TempFolder folder;
        const std::wstring marker = folder.Path() + L"\\opened.txt";
        const std::wstring script = folder.Path() + L"\\open.cmd";
        const std::string markerAnsi(marker.begin(), marker.end());
        ASSERT_TRUE(WriteText(script, "@echo opened> \"" + markerAnsi + "\"\r\n"));
        ShellPidl item;
        ASSERT_TRUE(item.ParsePath(script.c_str()));

        BYTE keys[256] = {};
        ASSERT_TRUE(::GetKeyboardState(keys));
        BYTE held[256];
        std::memcpy(held, keys, sizeof(held));
        held[VK_CONTROL] = 0x80;
        held[VK_SHIFT] = 0x80;
        ::SetKeyboardState(held);
        CMINVOKECOMMANDINFOEX info{};
        info.nShow = SW_SHOWMINNOACTIVE;
        const HWND owner = ::GetDesktopWindow();
        const bool opened = item.InvokeDefaultCommand(owner, info);
        ::SetKeyboardState(keys);

        ASSERT_TRUE(opened);
        if (c.keysGoToTheShell) {
            // The request the shell's InvokeCommand was given.
            EXPECT_EQ(info.cbSize, sizeof(CMINVOKECOMMANDINFOEX));
            EXPECT_EQ(info.fMask, DWORD(CMIC_MASK_UNICODE | CMIC_MASK_PTINVOKE | CMIC_MASK_CONTROL_DOWN |
                                        CMIC_MASK_SHIFT_DOWN));
            EXPECT_EQ(info.hwnd, owner);
            EXPECT_TRUE(IS_INTRESOURCE(info.lpVerbW));
        }
        if (c.runsHere) {
            EXPECT_TRUE(PumpUntil([&] { return FileExists(marker); }, 20000));
        }
    }
}

TEST(ShortcutItem, NewShortcutOfNoList) {
    std::unique_ptr<BarItem> item = NewShortcutItem(nullptr);
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->name.empty());
    EXPECT_TRUE(item->target.Empty());
    EXPECT_FALSE(item->icon);
    EXPECT_FALSE(item->imageBitmap);
    EXPECT_EQ(item->imagePath, L"/0");
}

TEST(ShortcutItem, NewShortcutOfTheRecycleBin) {
    ShellPidl bin = SpecialFolder(CSIDL_BITBUCKET);
    std::unique_ptr<BarItem> item = NewShortcutItem(bin.Get());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->name, bin.EditingName());
    EXPECT_FALSE(item->name.empty());
    EXPECT_NE(item->target.Get(), bin.Get());
    EXPECT_TRUE(::ILIsEqual(item->target.Get(), bin.Get()));
    EXPECT_TRUE(ShellBlockAlive(bin.Get()));
    ASSERT_TRUE(item->icon);
    EXPECT_EQ(IconEdge(item->icon.Get()), kShortcutIconSize);
    EXPECT_FALSE(item->imageBitmap);
    EXPECT_EQ(item->imagePath, L"/0");
}

TEST(ShortcutItem, SetItemTargetTwice) {
    ShellPidl computer = SpecialFolder(CSIDL_DRIVES);
    ShellPidl printers = SpecialFolder(CSIDL_PRINTERS);
    std::unique_ptr<BarItem> item = NewShortcutItem(nullptr);
    ASSERT_TRUE(item);
    SetItemTarget(*item, computer.Get());
    const LPITEMIDLIST first = item->target.Get();
    EXPECT_TRUE(::ILIsEqual(first, computer.Get()));
    SetItemTarget(*item, printers.Get());
    EXPECT_FALSE(ShellBlockAlive(first));
    EXPECT_NE(item->target.Get(), printers.Get());
    EXPECT_TRUE(::ILIsEqual(item->target.Get(), printers.Get()));
    EXPECT_TRUE(ShellBlockAlive(computer.Get()));
    EXPECT_TRUE(ShellBlockAlive(printers.Get()));

    // The item's own target given back to it stays an equal, live list.
    SetItemTarget(*item, item->target.Get());
    EXPECT_TRUE(::ILIsEqual(item->target.Get(), printers.Get()));
}
