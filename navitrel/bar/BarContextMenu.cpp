// The bar's right-click menu and its commands. The menu's lower part is always
// the same (options, save, reload, About, close); its upper part depends on
// the row under the pointer: a shortcut offers editing, removing, separators
// beside it and the shell's own menu of its item; a separator offers removing
// it; elsewhere a separator can be added at the end.
//
// While the menu is tracked the bar window is subclassed, so the shell's item
// menu gets the menu messages it needs to fill and draw its own submenus.
#include "bar/BarWindow.h"

#include <algorithm>
#include <string>

#include "model/ItemList.h"
#include "support/WindowSubclass.h"

namespace {

// Command identifiers; the shell's own entries use kFirstShellCommand and up.
enum MenuCommand : UINT {
    kCommandOptions = 1,
    kCommandEdit = 2,
    kCommandSeparatorBelow = 3,
    kCommandSeparatorAbove = 4,
    kCommandAddSeparator = 5,
    kCommandAbout = 6,
    kCommandRemoveShortcut = 7,
    kCommandRemoveSeparator = 8,
    kCommandSave = 9,
    kCommandReload = 10,
    kCommandClose = 11,
};
constexpr UINT kFirstShellCommand = 12;
constexpr UINT kLastShellCommand = 2047;

void InsertText(HMENU menu, UINT id, const std::wstring& text) {
    ::InsertMenuW(menu, 0, MF_BYPOSITION | MF_STRING, id, text.c_str());
}

void InsertLine(HMENU menu) { ::InsertMenuW(menu, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr); }

// The menu messages a shell item menu handles for its own submenus; the
// bar's own owner-drawn rows are not the menu's.
bool IsMenuMessage(UINT msg, LPARAM lParam) {
    switch (msg) {
    case WM_INITMENUPOPUP:
    case WM_MENUCHAR: return true;
    case WM_DRAWITEM: return lParam && reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->CtlType == ODT_MENU;
    case WM_MEASUREITEM: return lParam && reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->CtlType == ODT_MENU;
    default: return false;
    }
}

// Subclasses the bar window for the shell item menu while it lives, so the
// menu fills and draws its own submenus.
class MenuForwarding final : private SubclassHandler {
public:
    MenuForwarding(HWND window, IContextMenu* menu) {
        if (!menu) return;
        menu->QueryInterface(IID_IContextMenu2, menu2_.PutVoid());
        menu->QueryInterface(IID_IContextMenu3, menu3_.PutVoid());
        if (menu2_ || menu3_) subclass_.Attach(window, this);
    }
    MenuForwarding(const MenuForwarding&) = delete;
    MenuForwarding& operator=(const MenuForwarding&) = delete;

private:
    bool OnSubclassMessage(HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (!IsMenuMessage(msg, lParam)) return false;
        if (menu3_) return SUCCEEDED(menu3_->HandleMenuMsg2(msg, wParam, lParam, &result));
        if (menu2_ && SUCCEEDED(menu2_->HandleMenuMsg(msg, wParam, lParam))) {
            result = 0;
            return true;
        }
        return false;
    }

    ComPtr<IContextMenu2> menu2_;
    ComPtr<IContextMenu3> menu3_;
    // Declared last, so it goes first: the menu's interfaces outlive the subclass.
    WindowSubclass subclass_;
};

}  // namespace

// The menu asked for from the keyboard (Shift+F10, the menu key) comes at no
// point (-1, -1): it is the selected row's menu and opens at that row; with
// nothing selected, the menu of no row at the bar's top-left corner.
POINT BarWindow::KeyboardMenuPoint(POINT& client) const noexcept {
    const int selected = SelectedRow();
    RECT rect{};
    if (selected >= 0 && ::SendMessageW(hwnd_, LB_GETITEMRECT, WPARAM(selected), LPARAM(&rect)) != LB_ERR) {
        client = POINT{rect.left + std::min<LONG>(8, (rect.right - rect.left) / 2), (rect.top + rect.bottom) / 2};
        POINT screen = client;
        ::ClientToScreen(hwnd_, &screen);
        return screen;
    }
    client = POINT{-1, -1};  // on no row
    POINT screen{0, 0};
    ::ClientToScreen(hwnd_, &screen);
    return screen;
}

void BarWindow::OnContextMenu(int x, int y) {
    const int selected = static_cast<int>(::SendMessageW(hwnd_, LB_GETCURSEL, 0, 0));
    UniqueHMenu menu(::CreatePopupMenu());
    if (!menu) return;
    menuOpen_ = TRUE;
    POINT client{x, y};
    POINT point{x, y};
    if (x == -1 && y == -1) {
        point = KeyboardMenuPoint(client);
    } else {
        ::ScreenToClient(hwnd_, &client);
    }
    BuildContextMenu(menu.Get(), client);

    UINT command = 0;
    {
        MenuForwarding forwarding(hwnd_, shellContextMenu_.Get());
        command = static_cast<UINT>(
            ::TrackPopupMenuEx(menu.Get(), TPM_RETURNCMD, point.x, point.y, hwnd_, nullptr));
        menuOpen_ = FALSE;
        if (hwnd_ && selected != -1) ::SendMessageW(hwnd_, LB_SETCURSEL, selected, 0);
    }
    // The host ended the bar while the menu was open: its command has no bar left to act on.
    if (!hwnd_) command = 0;
    if (command >= kFirstShellCommand)
        InvokeShellCommand(command, point);
    else if (command != 0)
        RunMenuCommand(command);
    // The command may have closed the bar; what is left of the menu goes in any case.
    menu.Reset();
    EndShellContextMenu();
}

void BarWindow::EndShellContextMenu() noexcept {
    shellContextPopup_.Reset();
    shellContextMenu_.Reset();
}

void BarWindow::BuildContextMenu(HMENU menu, POINT client) {
    InsertText(menu, kCommandClose, L"Close Bar");
    InsertText(menu, kCommandAbout, L"About Navitrel");
    InsertLine(menu);
    InsertText(menu, kCommandReload, L"Load Last Saved Config.");
    InsertText(menu, kCommandSave, L"Save Current Config.");
    InsertText(menu, kCommandOptions, L"Navitrel Options");
    InsertLine(menu);

    LRESULT found = ::SendMessageW(hwnd_, LB_ITEMFROMPOINT, 0, MAKELPARAM(client.x, client.y));
    const int row = LOWORD(found);
    RECT rect{};
    const bool inRow = HIWORD(found) == 0 &&
                       ::SendMessageW(hwnd_, LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rect)) != LB_ERR &&
                       ::PtInRect(&rect, client);
    contextRow_ = inRow ? row : -1;
    if (inRow && !items_.IsSeparator(row)) {
        ::SendMessageW(hwnd_, LB_SETCURSEL, row, 0);
        const BarItem* item = items_.At(row);
        const std::wstring name = item ? item->name : std::wstring();
        AddShellItemMenu(menu, item, name);
        InsertText(menu, kCommandSeparatorBelow, L"Add Separator Below [" + name + L"]");
        InsertText(menu, kCommandSeparatorAbove, L"Add Separator Above [" + name + L"]");
        InsertText(menu, kCommandRemoveShortcut, L"Remove [" + name + L"] From Bar");
        InsertText(menu, kCommandEdit, L"Edit [" + name + L"]");
        return;
    }
    InsertText(menu, kCommandAddSeparator, L"Add Seperator");
    if (inRow) InsertText(menu, kCommandRemoveSeparator, L"Remove Seperator");
}

void BarWindow::AddShellItemMenu(HMENU menu, const BarItem* item, const std::wstring& name) {
    EndShellContextMenu();
    if (!item || item->target.Empty()) return;
    ComPtr<IContextMenu> shellMenu;
    if (FAILED(item->target.GetUIObject(hwnd_, IID_IContextMenu, shellMenu.PutVoid())) || !shellMenu) return;
    UniqueHMenu popup(::CreatePopupMenu());
    if (!popup) return;
    if (FAILED(shellMenu->QueryContextMenu(popup.Get(), 0, kFirstShellCommand, kLastShellCommand, CMF_EXPLORE))) {
        ::MessageBoxW(hwnd_, L"whynot", L"", MB_OK);
        return;
    }
    const std::wstring caption = L"[" + name + L"] Default Menu";
    ::InsertMenuW(menu, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Get()), caption.c_str());
    InsertLine(menu);
    // The popup now belongs to the menu too: it is destroyed with it, so the
    // bar keeps it only to know there is one.
    shellContextPopup_.Reset();
    popup.Release();
    shellContextMenu_ = shellMenu;
}

void BarWindow::InvokeShellCommand(UINT command, POINT screen) {
    if (!shellContextMenu_) return;
    HWND owner = band_.FindBrowserWindow();
    if (!owner) return;
    CMINVOKECOMMANDINFOEX info{};
    info.cbSize = sizeof(info);
    info.fMask = CMIC_MASK_UNICODE | CMIC_MASK_PTINVOKE;
    if (::GetKeyState(VK_CONTROL) < 0) info.fMask |= CMIC_MASK_CONTROL_DOWN;
    if (::GetKeyState(VK_SHIFT) < 0) info.fMask |= CMIC_MASK_SHIFT_DOWN;
    info.hwnd = owner;
    info.lpVerb = MAKEINTRESOURCEA(command - kFirstShellCommand);
    info.lpVerbW = MAKEINTRESOURCEW(command - kFirstShellCommand);
    info.nShow = SW_SHOWNORMAL;
    info.ptInvoke = screen;
    ComPtr<IContextMenu> menu = shellContextMenu_;
    menu->InvokeCommand(reinterpret_cast<CMINVOKECOMMANDINFO*>(&info));
}

void BarWindow::RunMenuCommand(UINT command) {
    switch (command) {
    case kCommandOptions: band_.OpenOptions(); break;
    case kCommandEdit: band_.EditItem(contextRow_); break;
    case kCommandSeparatorBelow: items_.InsertSeparator(contextRow_ + 1); break;
    case kCommandSeparatorAbove: items_.InsertSeparator(contextRow_); break;
    case kCommandAddSeparator: items_.InsertSeparator(-1); break;
    case kCommandAbout: band_.ShowAbout(); break;
    case kCommandRemoveShortcut:
    case kCommandRemoveSeparator: items_.Remove(contextRow_, true); break;
    case kCommandSave: band_.SaveFiles(); break;
    case kCommandReload: band_.ReloadFiles(); break;
    case kCommandClose: band_.CloseBar(); break;
    default: break;
    }
}
