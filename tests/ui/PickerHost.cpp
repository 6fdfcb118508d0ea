/*
 * Builds a visible popup parent holding one push button attached to a ColorPickerButton, so the
 * picker can be tested without an options sheet. The parent's window procedure finds its
 * PickerHost through GWLP_USERDATA, which is set at WM_NCCREATE from the this pointer passed to
 * CreateWindowExW. It appends every colour-picker notification to notes_ and offers other messages
 * to ReflectToChild before default handling. Click sends the parent the BN_CLICKED it would get
 * from the button.
 */
#include "PickerHost.h"

#include "ui/ChildReflection.h"

namespace uitest {

namespace {
constexpr wchar_t kParentClass[] = L"NavitrelPickerHost";

// The result is not checked: a later PickerHost finds the class already registered and creates its
// window with it.
void RegisterParentClass(WNDPROC proc) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // The system-colour index plus one is the class-brush convention for using that system colour
    // as the background.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    wc.lpszClassName = kParentClass;
    ::RegisterClassExW(&wc);
}
}  // namespace

PickerHost::PickerHost(int x, int y, int width, int height) {
    RegisterParentClass(ParentProc);
    // this travels as the creation parameter and is stored by ParentProc at WM_NCCREATE.
    parent_ = ::CreateWindowExW(WS_EX_TOOLWINDOW, kParentClass, L"picker host", WS_POPUP | WS_VISIBLE | WS_BORDER,
                                x, y, width, height, nullptr, nullptr, ::GetModuleHandleW(nullptr), this);
    button_ = ::CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 10, 10, 60,
                                22, parent_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kButtonId)),
                                ::GetModuleHandleW(nullptr), nullptr);
    picker_.Attach(button_);
    ::UpdateWindow(parent_);
}

PickerHost::~PickerHost() {
    // Destroying the parent also destroys its child button.
    if (parent_) ::DestroyWindow(parent_);
}

std::vector<UINT> PickerHost::Codes() const {
    std::vector<UINT> codes;
    for (const auto& note : notes_) codes.push_back(note.hdr.code);
    return codes;
}

void PickerHost::Click() {
    ::SendMessageW(parent_, WM_COMMAND, MAKEWPARAM(kButtonId, BN_CLICKED), reinterpret_cast<LPARAM>(button_));
}

LRESULT CALLBACK PickerHost::ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE is the first message that carries lpCreateParams; messages that arrive before it
    // find no pointer, hence the null check below.
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<PickerHost*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self && msg == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // This relies on the picker codes being contiguous from CPKN_COLORCHANGED to
        // CPKN_CANCELLED, and it copies a whole ColorPickerNotify from lParam.
        if (header->code >= CPKN_COLORCHANGED && header->code <= CPKN_CANCELLED) {
            self->notes_.push_back(*reinterpret_cast<const ColorPickerNotify*>(lParam));
            return 0;
        }
    }
    LRESULT result = 0;
    // Messages that are not recorded go to ReflectToChild first, and reach DefWindowProcW only
    // when it does not take them.
    if (ReflectToChild(hwnd, msg, wParam, lParam, result)) return result;
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace uitest
