/*
 * Builds the test bed for dropping onto the bar: a temp folder for this process holding three
 * files and two sub-folders, and a folder window hosting a band made in this process. The
 * constructor makes the files first and hosts the band afterwards. It sets ready_ only when both
 * the bar window and the band's IDropTarget exist, so every early return leaves it false. DataFor
 * asks the shell for a data object over names in that folder. The row helpers fill the bar, read
 * its rows back and turn row positions into screen points. The destructor closes the window before
 * deleting the folder tree.
 */
#include "DropFixture.h"

#include <shlobj.h>

#include "model/ItemList.h"
#include "model/ShellPidl.h"
#include "model/ShortcutItem.h"
#include "support/TestSupport.h"

namespace bandtest {

const wchar_t* const kDropFiles[3] = {L"one.txt", L"two.txt", L"three.txt"};
const wchar_t* const kDropFolders[2] = {L"Inbox", L"Outbox"};

namespace {

// CREATE_ALWAYS replaces a file of the same name; UniqueFileHandle closes the handle when it goes
// out of scope.
void WriteFile(const std::wstring& path) {
    UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    ::WriteFile(file.Get(), "drop", 4, &written, nullptr);
}

}  // namespace

DropFixture::DropFixture() {
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    // GetTempPathW ends its path with a backslash. The process id keeps test processes that run at
    // the same time in separate folders.
    root_ = std::wstring(temp) + L"drop-" + std::to_wstring(::GetCurrentProcessId());
    ::CreateDirectoryW(root_.c_str(), nullptr);
    for (const wchar_t* name : kDropFiles) WriteFile(PathOf(name));
    for (const wchar_t* name : kDropFolders) ::CreateDirectoryW(PathOf(name).c_str(), nullptr);

    if (!appData_.Ready() || !band_.Made()) return;
    host::FolderWindowOptions options;
    options.loadHelperObjects = false;
    if (!folder_.Open(options) || folder_.HostBand(band_.Unknown(), testsupport::kBandClsid) != S_OK) return;
    bar_ = band_->BarHwnd();
    target_ = band_.As<IDropTarget>();
    testsupport::PumpPending();
    ready_ = ::IsWindow(bar_) && target_;
}

DropFixture::~DropFixture() {
    folder_.Close();
    testsupport::DeleteFolderTree(root_);
}

ComPtr<IDataObject> DropFixture::DataFor(const std::vector<std::wstring>& names) const {
    ComPtr<IDataObject> data;
    ShellPidl folderList;
    // The folder's absolute ID list is bound from the desktop to get the IShellFolder that parses
    // the child names.
    if (!folderList.ParsePath(root_.c_str())) return data;
    ComPtr<IShellFolder> desktop;
    ComPtr<IShellFolder> folder;
    if (FAILED(::SHGetDesktopFolder(desktop.Put())) ||
        FAILED(desktop->BindToObject(folderList.Get(), nullptr, IID_IShellFolder, folder.PutVoid())))
        return data;
    std::vector<ShellPidl> children;
    std::vector<LPCITEMIDLIST> lists;
    for (const std::wstring& name : names) {
        LPITEMIDLIST child = nullptr;
        std::wstring text = name;
        // ParseDisplayName takes a non-const string, hence the copy. A name it cannot parse ends
        // the call with a null data object.
        if (FAILED(folder->ParseDisplayName(nullptr, nullptr, &text[0], nullptr, &child, nullptr))) return data;
        // children owns each child ID list, while lists holds the raw pointers that GetUIObjectOf
        // takes.
        children.emplace_back(child);
        lists.push_back(child);
    }
    // The HRESULT is not checked; on failure data stays null.
    folder->GetUIObjectOf(nullptr, UINT(lists.size()), lists.data(), IID_IDataObject, nullptr, data.PutVoid());
    return data;
}

void DropFixture::SetRows(const std::vector<std::wstring>& paths) {
    // Clears the bar first, so the rows are exactly the given paths.
    ItemList(bar_).FreeAll();
    for (const std::wstring& path : paths) {
        if (path == L"-") {
            ItemList(bar_, Band().Settings()).InsertSeparator(-1);
            continue;
        }
        ShellPidl list;
        // A path that does not parse adds no row, so the bar can end up with fewer rows than
        // paths; -1 appends.
        if (list.ParsePath(path.c_str())) ItemList(bar_, Band().Settings()).Insert(NewShortcutItem(list.Get()), -1);
    }
    testsupport::PumpPending();
}

std::vector<std::wstring> DropFixture::RowTargets() const {
    std::vector<std::wstring> targets;
    const int count = int(::SendMessageW(bar_, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        if (ItemList(bar_).IsSeparator(i)) {
            targets.push_back(L"SEPARATOR");
        } else if (ItemList(bar_).IsSpacer(i)) {
            targets.push_back(L"SPACER");
        } else {
            BarItem* item = ItemList(bar_).At(i);
            // "?" marks a row with no item behind it.
            targets.push_back(item ? item->target.ParsingName() : L"?");
        }
    }
    return targets;
}

POINTL DropFixture::PointInRow(int index, double fraction) const {
    RECT r{};
    ::SendMessageW(bar_, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
    // With a row from top 20 to bottom 40, a fraction of 0.5 gives y = 30; 1.0 gives the row's
    // bottom edge.
    POINT p{(r.left + r.right) / 2, r.top + LONG((r.bottom - r.top) * fraction)};
    ::ClientToScreen(bar_, &p);
    return POINTL{p.x, p.y};
}

POINTL DropFixture::PointBelowRows() const {
    RECT client{};
    ::GetClientRect(bar_, &client);
    // Three pixels above the client area's bottom, which lies below the last row only while the
    // rows do not fill the bar.
    POINT p{client.right / 2, client.bottom - 3};
    ::ClientToScreen(bar_, &p);
    return POINTL{p.x, p.y};
}

}  // namespace bandtest
