/*
 * Implements IAccessible for a self-drawn list window on top of an AccessibleListSource.
 * AnswerAccessibleObject builds a fresh AccessibleList for each WM_GETOBJECT that asks for the
 * client object and returns it through LresultFromObject. Each IAccessible method first clears its
 * out parameter and asks Source() for the still-living source and window. IndexOf then turns the
 * child VARIANT into an entry index before the entry is read. Calls that build strings or entries
 * run inside try blocks and report any exception as E_OUTOFMEMORY. The IDispatch members are
 * stubs, and NotifyAccessibleEntry raises WinEvents with the same child numbering.
 */
#include "support/AccessibleList.h"

#include <new>

#include "support/ComObject.h"
#include "support/ComPtr.h"

namespace {

// IIDs come from __uuidof: the import library's own IID_IAccessible would
// clash with the one of libuuid.

// The IAccessible of one list window, over its source.
class AccessibleList final : public ComObject<AccessibleList, IAccessible> {
public:
    static const InterfaceTable kInterfaces;

    // The object is constructed directly because the constructor needs the source, then attached
    // without an outer object; Attach destroys it again if handing out IAccessible fails.
    static HRESULT Create(const std::shared_ptr<AccessibleListSource>& source, IAccessible** out) noexcept {
        *out = nullptr;
        auto* object = new (std::nothrow) AccessibleList(source);
        if (!object) return E_OUTOFMEMORY;
        return object->Attach(nullptr, __uuidof(IAccessible), reinterpret_cast<void**>(out));
    }

    // IDispatch: the members are reached through the vtable only.
    STDMETHODIMP GetTypeInfoCount(UINT* count) noexcept override {
        if (!count) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) noexcept override {
        if (info) *info = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) noexcept override {
        return E_NOTIMPL;
    }

    // IAccessible
    STDMETHODIMP get_accParent(IDispatch** parent) noexcept override;
    STDMETHODIMP get_accChildCount(long* count) noexcept override;
    STDMETHODIMP get_accChild(VARIANT child, IDispatch** out) noexcept override;
    STDMETHODIMP get_accName(VARIANT child, BSTR* name) noexcept override;
    STDMETHODIMP get_accValue(VARIANT, BSTR* value) noexcept override { return NoText(value); }
    STDMETHODIMP get_accDescription(VARIANT, BSTR* text) noexcept override { return NoText(text); }
    STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) noexcept override;
    STDMETHODIMP get_accState(VARIANT child, VARIANT* state) noexcept override;
    STDMETHODIMP get_accHelp(VARIANT, BSTR* text) noexcept override { return NoText(text); }
    STDMETHODIMP get_accHelpTopic(BSTR* file, VARIANT, long* topic) noexcept override {
        if (topic) *topic = 0;
        return NoText(file);
    }
    STDMETHODIMP get_accKeyboardShortcut(VARIANT, BSTR* text) noexcept override { return NoText(text); }
    STDMETHODIMP get_accFocus(VARIANT* focus) noexcept override;
    STDMETHODIMP get_accSelection(VARIANT* selection) noexcept override;
    STDMETHODIMP get_accDefaultAction(VARIANT child, BSTR* action) noexcept override;
    STDMETHODIMP accSelect(long, VARIANT) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP accLocation(long* left, long* top, long* width, long* height, VARIANT child) noexcept override;
    STDMETHODIMP accNavigate(long direction, VARIANT start, VARIANT* end) noexcept override;
    STDMETHODIMP accHitTest(long x, long y, VARIANT* child) noexcept override;
    STDMETHODIMP accDoDefaultAction(VARIANT child) noexcept override;
    STDMETHODIMP put_accName(VARIANT, BSTR) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP put_accValue(VARIANT, BSTR) noexcept override { return E_NOTIMPL; }

private:
    // Only a weak reference is kept, so the object never keeps the source alive.
    explicit AccessibleList(std::shared_ptr<AccessibleListSource> source) noexcept : source_(source) {}

    // S_FALSE with a null string reports a property the object does not have.
    static HRESULT NoText(BSTR* text) noexcept {
        if (!text) return E_POINTER;
        *text = nullptr;
        return S_FALSE;
    }
    // An empty text also gives S_FALSE; out must be non-null and already cleared, which every
    // caller does before reaching here.
    static HRESULT Text(const std::wstring& text, BSTR* out) noexcept {
        if (text.empty()) return S_FALSE;
        *out = ::SysAllocStringLen(text.c_str(), static_cast<UINT>(text.size()));
        return *out ? S_OK : E_OUTOFMEMORY;
    }
    // Also used for role and state values, which travel as VT_I4 like child identifiers.
    static void SetChild(VARIANT* out, long id) noexcept {
        out->vt = VT_I4;
        out->lVal = id;
    }
    // The source while its window lives, else null.
    std::shared_ptr<AccessibleListSource> Source() const noexcept {
        // The window can be destroyed while the source still lives, so both are checked on every
        // call.
        std::shared_ptr<AccessibleListSource> source = source_.lock();
        return source && ::IsWindow(source->ListWindow()) ? source : nullptr;
    }
    // The entry index a child VARIANT names: -1 for the list itself, -2 for
    // anything that is no child of it.
    static int IndexOf(const AccessibleListSource& source, const VARIANT& child) noexcept {
        if (child.vt != VT_I4) return -2;
        if (child.lVal == CHILDID_SELF) return -1;
        // With two entries, lVal 1 gives index 0, lVal 2 gives 1, and lVal 3 falls outside and
        // gives -2.
        const int index = static_cast<int>(child.lVal) - 1;
        return index >= 0 && index < source.EntryCount() ? index : -2;
    }

    std::weak_ptr<AccessibleListSource> source_;
};

const InterfaceEntry kAccessibleListInterfaces[] = {
    INTERFACE_ENTRY(AccessibleList, IAccessible),
    INTERFACE_ENTRY(AccessibleList, IDispatch),
};
const InterfaceTable AccessibleList::kInterfaces{kAccessibleListInterfaces};

STDMETHODIMP AccessibleList::get_accParent(IDispatch** parent) noexcept {
    if (!parent) return E_POINTER;
    *parent = nullptr;
    auto source = Source();
    if (!source) return CO_E_OBJNOTCONNECTED;
    // The parent is the standard window object that oleacc builds for the list window.
    return ::CreateStdAccessibleObject(source->ListWindow(), OBJID_WINDOW, IID_IDispatch,
                                       reinterpret_cast<void**>(parent));
}

STDMETHODIMP AccessibleList::get_accChildCount(long* count) noexcept {
    if (!count) return E_POINTER;
    *count = 0;
    auto source = Source();
    if (!source) return CO_E_OBJNOTCONNECTED;
    *count = source->EntryCount();
    return S_OK;
}

// The entries are simple elements: they have no objects of their own.
STDMETHODIMP AccessibleList::get_accChild(VARIANT child, IDispatch** out) noexcept {
    if (!out) return E_POINTER;
    *out = nullptr;
    auto source = Source();
    if (!source) return CO_E_OBJNOTCONNECTED;
    // A valid entry, or the list itself, gives S_FALSE with a null out, so the client keeps
    // addressing it through this object with a child identifier.
    return IndexOf(*source, child) >= 0 ? S_FALSE : E_INVALIDARG;
}

STDMETHODIMP AccessibleList::get_accName(VARIANT child, BSTR* name) noexcept {
    if (!name) return E_POINTER;
    *name = nullptr;
    auto source = Source();
    if (!source) return CO_E_OBJNOTCONNECTED;
    try {
        const int index = IndexOf(*source, child);
        if (index == -2) return E_INVALIDARG;
        if (index == -1) return Text(source->ListName(), name);
        AccessibleEntry entry;
        // A refusal from the source itself is reported like an unknown child.
        if (!source->Entry(index, entry)) return E_INVALIDARG;
        return Text(entry.name, name);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

STDMETHODIMP AccessibleList::get_accRole(VARIANT child, VARIANT* role) noexcept {
    if (!role) return E_POINTER;
    ::VariantInit(role);
    auto source = Source();
    if (!source) return CO_E_OBJNOTCONNECTED;
    try {
        const int index = IndexOf(*source, child);
        if (index == -2) return E_INVALIDARG;
        if (index == -1) {
            SetChild(role, source->ListRole());
            return S_OK;
        }
        AccessibleEntry entry;
        if (!source->Entry(index, entry)) return E_INVALIDARG;
        SetChild(role, entry.role);
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

STDMETHODIMP AccessibleList::get_accState(VARIANT child, VARIANT* state) noexcept {
    if (!state) return E_POINTER;
    ::VariantInit(state);
    auto source = Source();
    if (!source) return CO_E_OBJNOTCONNECTED;
    try {
        const int index = IndexOf(*source, child);
        if (index == -2) return E_INVALIDARG;
        if (index == -1) {
            // The list's state is computed here rather than taken from the source: it is always
            // focusable, plus focused and invisible as the window stands; a hidden window without
            // the focus gives STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_INVISIBLE.
            LONG bits = STATE_SYSTEM_FOCUSABLE;
            if (source->HasFocus()) bits |= STATE_SYSTEM_FOCUSED;
            if (!::IsWindowVisible(source->ListWindow())) bits |= STATE_SYSTEM_INVISIBLE;
            SetChild(state, bits);
            return S_OK;
        }
        AccessibleEntry entry;
        if (!source->Entry(index, entry)) return E_INVALIDARG;
        // An entry's state bits pass through from the source unchanged.
        SetChild(state, entry.state);
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

STDMETHODIMP AccessibleList::get_accFocus(VARIANT* focus) noexcept {
    if (!focus) return E_POINTER;
    ::VariantInit(focus);
    auto source = Source();
    if (!source) return CO_E_OBJNOTCONNECTED;
    // When the list is not focused, the VARIANT stays VT_EMPTY with S_FALSE; when it is,
    // FocusedEntry -1 reports the list itself and entry 2 reports child 3.
    if (!source->HasFocus()) return S_FALSE;
    const int index = source->FocusedEntry();
    SetChild(focus, index >= 0 ? index + 1 : CHILDID_SELF);
    return S_OK;
}

STDMETHODIMP AccessibleList::get_accSelection(VARIANT* selection) noexcept {
    if (!selection) return E_POINTER;
    ::VariantInit(selection);
    auto source = Source();
    if (!source) return CO_E_OBJNOTCONNECTED;
    const int index = source->SelectedEntry();
    // No selection (-1) gives S_FALSE with VT_EMPTY; at most one selected entry can be reported.
    if (index < 0) return S_FALSE;
    SetChild(selection, index + 1);
    return S_OK;
}

STDMETHODIMP AccessibleList::get_accDefaultAction(VARIANT child, BSTR* action) noexcept {
    if (!action) return E_POINTER;
    *action = nullptr;
    auto source = Source();
    if (!source) return CO_E_OBJNOTCONNECTED;
    try {
        const int index = IndexOf(*source, child);
        if (index == -2) return E_INVALIDARG;
        // The list itself has no default action.
        if (index == -1) return S_FALSE;
        AccessibleEntry entry;
        if (!source->Entry(index, entry)) return E_INVALIDARG;
        return Text(entry.defaultAction, action);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

STDMETHODIMP AccessibleList::accLocation(long* left, long* top, long* width, long* height,
                                         VARIANT child) noexcept {
    if (!left || !top || !width || !height) return E_POINTER;
    *left = *top = *width = *height = 0;
    auto source = Source();
    if (!source) return CO_E_OBJNOTCONNECTED;
    try {
        const int index = IndexOf(*source, child);
        if (index == -2) return E_INVALIDARG;
        RECT r{};
        // The list's client rectangle is mapped to screen coordinates by treating the RECT as two
        // POINTs; entry rectangles are already in screen coordinates.
        if (index == -1) {
            ::GetClientRect(source->ListWindow(), &r);
            ::MapWindowPoints(source->ListWindow(), nullptr, reinterpret_cast<POINT*>(&r), 2);
        } else {
            AccessibleEntry entry;
            if (!source->Entry(index, entry)) return E_INVALIDARG;
            r = entry.screen;
        }
        *left = r.left;
        *top = r.top;
        *width = r.right - r.left;
        *height = r.bottom - r.top;
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

STDMETHODIMP AccessibleList::accNavigate(long direction, VARIANT start, VARIANT* end) noexcept {
    if (!end) return E_POINTER;
    ::VariantInit(end);
    auto source = Source();
    if (!source) return CO_E_OBJNOTCONNECTED;
    const int count = source->EntryCount();
    const int index = IndexOf(*source, start);
    if (index == -2) return E_INVALIDARG;
    int target = -1;
    switch (direction) {
    // FIRSTCHILD and LASTCHILD are only valid from the list itself; with no entries they give
    // targets 0 and -1, which the range check below turns into S_FALSE.
    case NAVDIR_FIRSTCHILD:
        if (index != -1) return E_INVALIDARG;
        target = 0;
        break;
    case NAVDIR_LASTCHILD:
        if (index != -1) return E_INVALIDARG;
        target = count - 1;
        break;
    case NAVDIR_NEXT:
    // UP and DOWN step like PREVIOUS and NEXT. From child 2 in a list of three, NEXT targets index
    // 2 and answers child 3, while NEXT from child 3 falls out of range.
    case NAVDIR_DOWN:
        if (index == -1) return S_FALSE;  // the list's siblings are its window's
        target = index + 1;
        break;
    case NAVDIR_PREVIOUS:
    case NAVDIR_UP:
        if (index == -1) return S_FALSE;
        target = index - 1;
        break;
    // Left, right and any other direction have no answer.
    default: return S_FALSE;
    }
    if (target < 0 || target >= count) return S_FALSE;
    SetChild(end, target + 1);
    return S_OK;
}

STDMETHODIMP AccessibleList::accHitTest(long x, long y, VARIANT* child) noexcept {
    if (!child) return E_POINTER;
    ::VariantInit(child);
    auto source = Source();
    if (!source) return CO_E_OBJNOTCONNECTED;
    try {
        const POINT point{x, y};
        RECT client{};
        ::GetClientRect(source->ListWindow(), &client);
        ::MapWindowPoints(source->ListWindow(), nullptr, reinterpret_cast<POINT*>(&client), 2);
        // A point outside the client area is not on this object at all, so the VARIANT stays
        // VT_EMPTY with S_FALSE.
        if (!::PtInRect(&client, point)) return S_FALSE;
        const int count = source->EntryCount();
        // Entries are tried in index order, and the first visible one containing the point wins.
        // Entries the source refuses are skipped, and a point inside the client area but on no
        // entry answers CHILDID_SELF.
        for (int i = 0; i < count; ++i) {
            AccessibleEntry entry;
            if (source->Entry(i, entry) && !(entry.state & STATE_SYSTEM_INVISIBLE) &&
                ::PtInRect(&entry.screen, point)) {
                SetChild(child, i + 1);
                return S_OK;
            }
        }
        SetChild(child, CHILDID_SELF);
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

STDMETHODIMP AccessibleList::accDoDefaultAction(VARIANT child) noexcept {
    auto source = Source();
    if (!source) return CO_E_OBJNOTCONNECTED;
    const int index = IndexOf(*source, child);
    // The list itself has no default action, so it answers DISP_E_MEMBERNOTFOUND, as does an entry
    // whose action the source refuses; an unknown child gives E_INVALIDARG.
    if (index < 0) return index == -1 ? DISP_E_MEMBERNOTFOUND : E_INVALIDARG;
    return source->DoDefaultAction(index) ? S_OK : DISP_E_MEMBERNOTFOUND;
}

}  // namespace

bool AnswerAccessibleObject(const std::shared_ptr<AccessibleListSource>& source, WPARAM wParam, LPARAM lParam,
                            LRESULT& result) noexcept {
    // Only the low 32 bits of lParam carry the object identifier, so both sides are cut to DWORD
    // before comparing with the negative OBJID_CLIENT.
    if (!source || static_cast<DWORD>(lParam) != static_cast<DWORD>(OBJID_CLIENT)) return false;
    ComPtr<IAccessible> accessible;
    // Returning false on failure lets the message go on to default handling.
    if (FAILED(AccessibleList::Create(source, accessible.Put()))) return false;
    // LresultFromObject takes its own reference, so the one held here can end when the function
    // returns.
    result = ::LresultFromObject(__uuidof(IAccessible), wParam, accessible.Get());
    return true;
}

void NotifyAccessibleEntry(DWORD event, HWND window, int index) noexcept {
    // Entry index 0 is child 1, and any negative index names the list as CHILDID_SELF; without a
    // window nothing is sent.
    if (!window) return;
    ::NotifyWinEvent(event, window, OBJID_CLIENT, index >= 0 ? index + 1 : CHILDID_SELF);
}
