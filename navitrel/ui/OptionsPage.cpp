/*
 * Builds one property-sheet page from an OptionsPage object. CreatePage loads the tab title and
 * puts the object's pointer into the page's lParam. DialogProc takes the pointer back on
 * WM_INITDIALOG and keeps it in DWLP_USER, so the object must outlive the sheet. HandleMessage
 * hands each message to the page's virtual handlers. Whatever they leave alone is reflected to the
 * child control it concerns.
 */
#include "ui/OptionsPage.h"

#include <cwchar>

#include "support/EntryFirewall.h"
#include "support/Module.h"
#include "ui/ChildReflection.h"

HPROPSHEETPAGE OptionsPage::CreatePage() noexcept {
    try {
        // Loading the title can throw; a noexcept function turns that into no page.
        title_ = LoadText(titleId_);
    } catch (...) {
        return nullptr;
    }
    PROPSHEETPAGEW page{};
    // The size covers the structure up to and including hActCtx.
    page.dwSize = CCSIZEOF_STRUCT(PROPSHEETPAGEW, hActCtx);
    page.dwFlags = PSP_USETITLE | PSP_USECALLBACK;
    page.hInstance = ModuleInstance();
    page.pszTemplate = MAKEINTRESOURCEW(templateId_);
    // pszTitle points into title_, so the title text belongs to the page object.
    page.pszTitle = title_.c_str();
    page.pfnDlgProc = DialogProc;
    page.lParam = reinterpret_cast<LPARAM>(this);
    page.pfnCallback = PageCallback;
    return ::CreatePropertySheetPageW(&page);
}

UINT CALLBACK OptionsPage::PageCallback(HWND, UINT msg, PROPSHEETPAGEW*) {
    // PSPCB_CREATE: let the page be made; the rest is not looked at.
    return msg == PSPCB_CREATE ? 1 : 0;
}

std::wstring OptionsPage::LoadText(UINT id) {
    const wchar_t* text = nullptr;
    // With a buffer size of 0, LoadStringW gives a read-only pointer into the resource instead of
    // a copy; that text need not end in a terminator, so it is copied by its length.
    const int length = ::LoadStringW(ModuleInstance(), id, reinterpret_cast<LPWSTR>(&text), 0);
    return length > 0 && text ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}

void OptionsPage::ShowNumber(int id, int value, bool percent) const {
    wchar_t text[32];
    std::swprintf(text, 32, percent ? L"%d%%" : L"%d", value);
    ::SetDlgItemTextW(hwnd_, id, text);
}

INT_PTR CALLBACK OptionsPage::DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        // Here lParam is the page structure the sheet passes, and its own lParam holds the page
        // object set in CreatePage.
        auto* page = reinterpret_cast<OptionsPage*>(reinterpret_cast<const PROPSHEETPAGEW*>(lParam)->lParam);
        ::SetWindowLongPtrW(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(page));
        page->hwnd_ = hwnd;
    }
    auto* page = reinterpret_cast<OptionsPage*>(::GetWindowLongPtrW(hwnd, DWLP_USER));
    if (!page) return FALSE;
    return GuardedEntry([&] { return page->HandleMessage(msg, wParam, lParam); }, []() -> INT_PTR { return FALSE; });
}

INT_PTR OptionsPage::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        return OnInitDialog();
    case WM_COMMAND:
        // A zero lParam means a menu or an accelerator rather than a control, so it is not passed
        // to OnCommand.
        if (lParam && OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam))) return TRUE;
        break;
    case WM_NOTIFY: {
        const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
        // Notifications sent by the sheet window, the page's parent, never reach OnNotify.
        if (header.hwndFrom == ::GetParent(hwnd_)) {
            // The sheet's own notifications (PSN_*): all answered with 0.
            ::SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, 0);
            return TRUE;
        }
        if (OnNotify(header)) return TRUE;
        break;
    }
    case WM_HSCROLL:
        if (lParam && OnHScroll(reinterpret_cast<HWND>(lParam))) return TRUE;
        break;
    case WM_CTLCOLORSTATIC:
        if (HBRUSH brush = OnCtlColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam))) {
            return reinterpret_cast<INT_PTR>(brush);
        }
        break;
    default:
        break;
    }
    LRESULT reflected = 0;
    // If no child claims the message, FALSE lets the dialog manager handle it by default.
    if (!ReflectToChild(hwnd_, msg, wParam, lParam, reflected)) return FALSE;
    if (msg == WM_NOTIFY) {
        ::SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, reflected);
        return TRUE;
    }
    return static_cast<INT_PTR>(reflected);
}
