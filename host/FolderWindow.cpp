/*
 * Runs a top-level window whose client area holds a list view of one folder's entries and, while a
 * band is hosted, a bar frame on its left. Open registers the class and creates the window, then
 * creates the registered helper objects and sites them on the browser object. WindowMessage builds
 * the list view on WM_CREATE, lays it out on WM_SIZE and starts a drag of the selection on
 * LVN_BEGINDRAG. Bands come and go through ShowBrowserBar, HostBand and CloseBar, and a hide is
 * deferred through a posted message. TearDown, guarded by tornDown_, closes the bar and unsites
 * the helpers once, before the window is destroyed.
 */
#include "FolderWindow.h"
#include "FolderDragSource.h"

#include <commctrl.h>
#include <algorithm>
#include <shellapi.h>
#include <shlobj.h>
#include "BrowserObject.h"

// This symbol sits at the start of this module's image, so its address is the module handle even
// when this code lives in a DLL.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace host {

namespace {

constexpr wchar_t kHelperObjectsKey[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Browser Helper Objects";
constexpr int kFolderAreaId = 0x7A10;

HINSTANCE ThisModule() { return reinterpret_cast<HINSTANCE>(&__ImageBase); }

// An already registered class of this name is reused as it stands, with the procedure it was first
// registered with.
bool RegisterFolderClass(WNDPROC proc) {
    WNDCLASSEXW wc{};
    if (::GetClassInfoExW(ThisModule(), FolderWindow::kClassName, &wc)) return true;
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = proc;
    wc.hInstance = ThisModule();
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hIcon = ::LoadIconW(nullptr, IDI_APPLICATION);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = FolderWindow::kClassName;
    return ::RegisterClassExW(&wc) != 0;
}

// The CLSIDs listed under the browser helper object key, in enumeration order.
std::vector<CLSID> RegisteredHelperObjects() {
    std::vector<CLSID> result;
    UniqueHKey key;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kHelperObjectsKey, 0, KEY_READ, key.Put()) != ERROR_SUCCESS)
        return result;
    wchar_t name[260];
    for (DWORD index = 0;; ++index) {
        // RegEnumKeyExW overwrites length with the characters copied, so it is reset on each pass;
        // a subkey it cannot read is skipped, and a name that does not parse as a CLSID is
        // ignored.
        DWORD length = 260;
        LONG status = ::RegEnumKeyExW(key.Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS) break;
        if (status != ERROR_SUCCESS) continue;
        CLSID clsid;
        if (::CLSIDFromString(name, &clsid) == NOERROR) result.push_back(clsid);
    }
    return result;
}

}  // namespace

// StringFromGUID2 writes the braced form of 38 characters plus a terminator, so 64 is ample; if it
// fails, the text stays empty.
std::wstring ClsidText(REFCLSID clsid) {
    wchar_t text[64] = L"";
    ::StringFromGUID2(clsid, text, 64);
    return text;
}

FolderWindow::FolderWindow() noexcept { browser_ = BrowserObject::Create(this); }

FolderWindow::~FolderWindow() {
    Close();
    if (browser_) {
        browser_->Detach();
        browser_->Release();
    }
}

IWebBrowser2* FolderWindow::Browser() const noexcept { return browser_; }
IServiceProvider* FolderWindow::BrowserServices() const noexcept { return browser_; }

bool FolderWindow::Open(const FolderWindowOptions& options) noexcept {
    if (hwnd_ || !browser_) return false;
    // Copying the strings may throw, and a noexcept function has to catch that.
    try {
        options_ = options;
    } catch (...) {
        return false;
    }
    if (!RegisterFolderClass(&FolderWindow::Procedure)) return false;
    tornDown_ = false;
    const RECT& b = options.bounds;
    // this goes in as the creation parameter. During this call WM_NCCREATE sets hwnd_, and a -1
    // from WM_CREATE makes the call return null.
    HWND hwnd = ::CreateWindowExW(0, kClassName, options.title.c_str(),
                                  WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, b.left, b.top, b.right - b.left,
                                  b.bottom - b.top, nullptr, nullptr, ThisModule(), this);
    if (!hwnd) return false;
    if (options.loadHelperObjects) LoadHelperObjects();
    // hwnd_ is checked again because a helper may have closed the window while it was being sited,
    // and the result then reports false.
    if (hwnd_ && options.visible) {
        ::ShowWindow(hwnd_, SW_SHOW);
        ::UpdateWindow(hwnd_);
    }
    return hwnd_ != nullptr;
}

void FolderWindow::Close() noexcept {
    if (hwnd_) ::SendMessageW(hwnd_, WM_CLOSE, 0, 0);
}

HRESULT FolderWindow::ShowBrowserBar(REFCLSID band, bool show) noexcept {
    if (!hwnd_ || tornDown_) return E_FAIL;
    if (!show) {
        // A hide for another CLSID, or with no bar open, succeeds and does nothing; repeated hides
        // post only one request.
        if (bar_.IsOpen() && IsEqualCLSID(bar_.BandClsid(), band) && !closePending_) {
            closePending_ = true;
            ::PostMessageW(hwnd_, BarFrame::kCloseRequest, 0, 0);
        }
        return S_OK;
    }
    if (bar_.IsOpen() && IsEqualCLSID(bar_.BandClsid(), band)) {
        closePending_ = false;  // shown again before a pending close ran
        return S_OK;
    }
    ComPtr<IUnknown> object;
    HRESULT hr = ::CoCreateInstance(band, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.PutVoid());
    if (FAILED(hr)) return hr;
    return HostBand(object.Get(), band);
}

HRESULT FolderWindow::HostBand(IUnknown* band, REFCLSID clsid) noexcept {
    if (!hwnd_ || tornDown_) return E_FAIL;
    if (!band) return E_INVALIDARG;
    // Only one band is hosted, so any open band is closed first. Layout runs before Show so the
    // frame has its place when the band appears.
    CloseBar();
    HRESULT hr = bar_.Open(hwnd_, band, clsid, browser_, nextServices_);
    if (FAILED(hr)) return hr;
    Layout();
    bar_.Show();
    return S_OK;
}

void FolderWindow::CloseBar() noexcept {
    closePending_ = false;
    if (!bar_.IsOpen()) return;
    bar_.Close();
    Layout();
}

bool FolderWindow::TranslateBandKeys(MSG& msg) noexcept {
    // This acts only on key messages, only while a band is open and only when the band reports the
    // focus. A true result tells the message loop to skip TranslateMessage and DispatchMessage.
    if (!bar_.IsOpen() || msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
    ComPtr<IInputObject> input;
    if (FAILED(ComPtr<IUnknown>(bar_.Band()).As(input)) || input->HasFocusIO() != S_OK) return false;
    return input->TranslateAcceleratorIO(&msg) == S_OK;
}

LRESULT FolderWindow::WindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    // hwnd_ is set before WM_CREATE, so that CreateFolderArea can use it as the list view's
    // parent.
    case WM_NCCREATE:
        hwnd_ = hwnd;
        break;
    case WM_CREATE:
        // Returning -1 makes CreateWindowExW in Open return null.
        return CreateFolderArea() ? 0 : -1;
    case WM_SIZE:
        OnSize();
        return 0;
    case WM_NOTIFY:
        return OnFolderAreaNotify(reinterpret_cast<NMHDR*>(lParam));
    case WM_SETFOCUS:
        // As Explorer's window: the focus it is given goes on to the folder view.
        if (folderArea_) ::SetFocus(folderArea_);
        return 0;
    case BarFrame::kCloseRequest:
        OnBarCloseRequest();
        return 0;
    case WM_CLOSE:
        // As Explorer: the bar and the helper objects end before the window.
        TearDown();
        ::DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        // TearDown also runs here for a destruction that bypassed WM_CLOSE; tornDown_ makes the
        // second call do nothing.
        TearDown();
        return 0;
    case WM_NCDESTROY:
        // Clearing the handles makes IsOpen false and lets Open be called again.
        hwnd_ = nullptr;
        folderArea_ = nullptr;
        if (options_.quitOnClose) ::PostQuitMessage(0);
        return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    default:
        break;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The window changed size: the band is asked for its sizes and title again and
// everything is laid out anew.
void FolderWindow::OnSize() {
    if (bar_.IsOpen()) bar_.RefreshBandInfo();
    Layout();
}

// A click on the frame's close button, or ShowBrowserBar asking to hide.
void FolderWindow::OnBarCloseRequest() {
    if (!bar_.IsOpen()) {
        closePending_ = false;
        return;
    }
    CloseBar();
}

void FolderWindow::TearDown() {
    if (tornDown_) return;
    tornDown_ = true;
    CloseBar();
    ReleaseHelperObjects();
}

void FolderWindow::LoadHelperObjects() {
    // The loop walks a vector of its own, so a teardown during SetSite that empties helpers_ does
    // not disturb it.
    for (const CLSID& clsid : RegisteredHelperObjects()) {
        ComPtr<IObjectWithSite> helper;
        if (FAILED(::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IObjectWithSite,
                                      helper.PutVoid())))
            continue;
        // The helper is stored before SetSite so that teardown unsites it even if siting it closes
        // the window.
        helpers_.push_back(helper);
        helper->SetSite(static_cast<IWebBrowser2*>(browser_));
        if (!hwnd_ || tornDown_) break;  // a helper closed the window
    }
}

void FolderWindow::ReleaseHelperObjects() {
    std::vector<ComPtr<IObjectWithSite>> helpers;
    // helpers_ is emptied before any SetSite(null) runs, so a helper that calls back while being
    // unsited sees no helpers; clearing the local vector then drops the references.
    helpers.swap(helpers_);
    for (auto& helper : helpers) helper->SetSite(nullptr);
    helpers.clear();
}

void FolderWindow::Layout() {
    if (!hwnd_) return;
    RECT client{};
    ::GetClientRect(hwnd_, &client);
    int barWidth = 0;
    if (bar_.IsOpen()) {
        // Example: with a client 800 wide and a bar of 300, the frame spans 0 to 300 and the
        // folder area starts at x 300 with width 500. A bar of 1000 is clamped to 800, which
        // leaves the folder area 0 wide.
        barWidth = std::min<int>(bar_.Width(), client.right);
        RECT frame{0, 0, barWidth, client.bottom};
        bar_.Place(frame);
    }
    if (folderArea_)
        ::SetWindowPos(folderArea_, nullptr, barWidth, 0, client.right - barWidth, client.bottom,
                       SWP_NOZORDER | SWP_NOACTIVATE);
}

// The folder area lists the names in one folder with their shell icons.
// A drag started in the folder area carries its selected entries (the list
// view asks inside its WM_LBUTTONDOWN, so OLE's drag loop starts from there).
LRESULT FolderWindow::OnFolderAreaNotify(NMHDR* header) {
    if (!header || header->hwndFrom != folderArea_ || header->code != LVN_BEGINDRAG) return 0;
    std::vector<std::wstring> names;
    int index = -1;
    // The selection is walked from -1 in list order; each name is the first-column text, cut at
    // MAX_PATH characters.
    while ((index = ListView_GetNextItem(folderArea_, index, LVNI_SELECTED)) != -1) {
        wchar_t text[MAX_PATH] = L"";
        ListView_GetItemText(folderArea_, index, 0, text, MAX_PATH);
        names.push_back(text);
    }
    // The call blocks in the OLE drag loop until the drop or cancel, and the effect it returns is
    // not used.
    DragFolderEntries(options_.folder, names);
    return 0;
}

bool FolderWindow::CreateFolderArea() {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&controls);
    // The list view starts at 100x100 at the origin, and Layout gives it its real place on
    // WM_SIZE.
    folderArea_ = ::CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                                    WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | LVS_LIST | LVS_SHAREIMAGELISTS |
                                        LVS_SHOWSELALWAYS,
                                    0, 0, 100, 100, hwnd_,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFolderAreaId)), ThisModule(),
                                    nullptr);
    if (!folderArea_) return false;
    FillFolderArea();
    return true;
}

void FolderWindow::FillFolderArea() {
    const std::wstring& folder = options_.folder;
    // The pattern adds two characters plus a terminator. With MAX_PATH 260, a 257-character folder
    // gives a 259-character pattern. An empty folder leaves the list empty.
    if (folder.empty() || folder.size() > MAX_PATH - 3) return;
    SHFILEINFOW info{};
    // With SHGFI_SYSICONINDEX the return value is the system small image list. LVS_SHAREIMAGELISTS
    // keeps the list view from destroying it, and each item's iIcon indexes into it.
    auto images = reinterpret_cast<HIMAGELIST>(::SHGetFileInfoW(
        L"C:\\", 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    if (images) ListView_SetImageList(folderArea_, images, LVSIL_SMALL);

    std::wstring pattern = folder + L"\\*";
    WIN32_FIND_DATAW found{};
    UniqueFindHandle search(::FindFirstFileW(pattern.c_str(), &found));
    if (!search) return;
    int row = 0;
    do {
        // In a do-while, continue jumps to FindNextFileW, so . and .. are skipped without taking a
        // row.
        if (lstrcmpW(found.cFileName, L".") == 0 || lstrcmpW(found.cFileName, L"..") == 0) continue;
        std::wstring path = folder + L"\\" + found.cFileName;
        SHFILEINFOW file{};
        ::SHGetFileInfoW(path.c_str(), 0, &file, sizeof(file), SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = row++;
        item.pszText = found.cFileName;
        item.iImage = file.iIcon;
        ListView_InsertItem(folderArea_, &item);
    } while (::FindNextFileW(search.Get(), &found));
}

}  // namespace host
