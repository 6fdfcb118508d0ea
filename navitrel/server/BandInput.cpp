// The band's keyboard: IInputObject, through which the host gives the bar the
// focus (Tab and F6 in Explorer, the dock when it is activated) and offers it
// the keys before its own accelerators, and the focus changes told to the site.
#include "server/BandObject.h"
#include "support/EntryFirewall.h"

namespace {

// Keys the bar handles itself while it has the focus; the host's own (Tab,
// F6, and whatever comes with Alt) go on to the host.
bool IsBarKey(const MSG& msg) noexcept {
    if (msg.message != WM_KEYDOWN) return false;
    switch (msg.wParam) {
    case VK_TAB:
    case VK_F6: return false;
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_RETURN:
    case VK_DELETE:
    case VK_F2:
    case VK_ESCAPE:
    case VK_SPACE: return true;
    default: break;
    }
    // Letters and digits type a name, unless Ctrl makes them the host's shortcuts.
    const bool nameKey = (msg.wParam >= '0' && msg.wParam <= '9') || (msg.wParam >= 'A' && msg.wParam <= 'Z') ||
                         (msg.wParam >= VK_OEM_1 && msg.wParam <= VK_OEM_8);
    return nameKey && ::GetKeyState(VK_CONTROL) >= 0;
}

}  // namespace

STDMETHODIMP BandObject::UIActivateIO(BOOL activate, MSG*) noexcept {
    return ComEntry([&]() -> HRESULT {
        const HWND bar = BarHwnd();
        if (!::IsWindow(bar)) return E_FAIL;
        if (activate) ::SetFocus(bar);
        return S_OK;
    });
}

STDMETHODIMP BandObject::HasFocusIO() noexcept {
    return ComEntry([&]() -> HRESULT {
        const HWND bar = BarHwnd();
        const HWND focus = ::GetFocus();
        return bar && focus && (focus == bar || ::IsChild(bar, focus)) ? S_OK : S_FALSE;
    });
}

// A key of the bar is translated and dispatched here, so the host's
// accelerators (Delete, F2 of the folder view) never see it.
STDMETHODIMP BandObject::TranslateAcceleratorIO(MSG* msg) noexcept {
    return ComEntry([&]() -> HRESULT {
        if (!msg) return E_POINTER;
        if (msg->hwnd != BarHwnd() || !IsBarKey(*msg)) return S_FALSE;
        ::TranslateMessage(msg);
        ::DispatchMessageW(msg);
        return S_OK;
    });
}

void BandObject::BarFocusChanged(bool focused) noexcept {
    if (!site_) return;
    ComPtr<IInputObjectSite> site = site_;
    site->OnFocusChangeIS(static_cast<IInputObject*>(this), focused ? TRUE : FALSE);
}
