// The bar as a screen reader reads it: the IAccessible that oleacc hands out
// for the bar window (AccessibleObjectFromWindow), and the WinEvents a
// reader's hook sees while the bar changes.
#include <oleacc.h>

#include <string>

#include "BarInputFixture.h"

using namespace testsupport;

namespace bartest {
namespace {

// Child ids are 1-based for rows, and CHILDID_SELF names the list itself. The VARIANT holds no
// owned data, so returning it by value needs no VariantClear.
VARIANT Child(long id) {
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

std::wstring NameOf(IAccessible* accessible, long id) {
    BSTR name = nullptr;
    // A failed call or a null BSTR both give "(none)", which is what the separator row is expected
    // to report. The text is copied using SysStringLen before the BSTR is freed.
    if (FAILED(accessible->get_accName(Child(id), &name)) || !name) return L"(none)";
    std::wstring text(name, ::SysStringLen(name));
    ::SysFreeString(name);
    return text;
}

// Takes a pointer to an IAccessible getter, so get_accRole and get_accState share one VARIANT
// path. It returns -1 when the call fails or the result is not VT_I4.
long LongOf(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*), IAccessible* accessible, long id) {
    VARIANT out;
    ::VariantInit(&out);
    if (FAILED((accessible->*get)(Child(id), &out)) || out.vt != VT_I4) return -1;
    return out.lVal;
}

class BarAccess : public BarInput {
public:
    ComPtr<IAccessible> Accessible() const {
        ComPtr<IAccessible> accessible;
        // EXPECT only records a failure and still returns the empty pointer, so callers ASSERT on
        // the result before using it.
        EXPECT_EQ(::AccessibleObjectFromWindow(bar_, OBJID_CLIENT, __uuidof(IAccessible), accessible.PutVoid()), S_OK);
        return accessible;
    }
};

TEST_F(BarAccess, TheListAndEveryRowHaveTheirNamesRolesStatesAndPlaces) {
    SetRows({L"Anna", L"-", L"Bruno"});
    ComPtr<IAccessible> bar = Accessible();
    ASSERT_TRUE(bar);
    EXPECT_EQ(NameOf(bar.Get(), CHILDID_SELF), L"Shortcuts") << "a bar without a caption";
    Settings().SetTitleBarCaption(L"My Places");
    EXPECT_EQ(NameOf(bar.Get(), CHILDID_SELF), L"My Places");
    EXPECT_EQ(LongOf(&IAccessible::get_accRole, bar.Get(), CHILDID_SELF), ROLE_SYSTEM_LIST);
    long count = 0;
    ASSERT_EQ(bar->get_accChildCount(&count), S_OK);
    // The separator counts as a child, so the three rows give three children.
    ASSERT_EQ(count, 3);

    ::SendMessageW(bar_, LB_SETCURSEL, 2, 0);
    // Row id N is list index N-1, which is why RowRect takes row.id - 1. After LB_SETCURSEL 2,
    // only id 3 is selected.
    const struct {
        long id;
        const wchar_t* name;
        long role;
        bool selected;
    } rows[] = {
        {1, L"Anna", ROLE_SYSTEM_LISTITEM, false},
        {2, L"(none)", ROLE_SYSTEM_SEPARATOR, false},
        {3, L"Bruno", ROLE_SYSTEM_LISTITEM, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(NameOf(bar.Get(), row.id), row.name);
        EXPECT_EQ(LongOf(&IAccessible::get_accRole, bar.Get(), row.id), row.role);
        const long state = LongOf(&IAccessible::get_accState, bar.Get(), row.id);
        EXPECT_EQ((state & STATE_SYSTEM_SELECTED) != 0, row.selected) << state;
        long left = 0, top = 0, width = 0, height = 0;
        ASSERT_EQ(bar->accLocation(&left, &top, &width, &height, Child(row.id)), S_OK);
        // accLocation answers in screen coordinates as origin plus size, while RowRect is in
        // client coordinates. The rect's two corners are mapped to the screen and compared as
        // right = left + width and bottom = top + height.
        RECT r = RowRect(row.id - 1);
        ::MapWindowPoints(bar_, nullptr, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(left, r.left);
        EXPECT_EQ(top, r.top);
        EXPECT_EQ(left + width, r.right);
        EXPECT_EQ(top + height, r.bottom);
    }

    // With the keyboard on the bar the selected row is the focused one.
    ::SetForegroundWindow(folder_.Window());
    ComPtr<IInputObject> input = band_.As<IInputObject>();
    ASSERT_EQ(input->UIActivateIO(TRUE, nullptr), S_OK);
    // Once UIActivateIO gives the bar the keyboard, the selected row (id 3) must carry
    // STATE_SYSTEM_FOCUSED, and get_accFocus must report that same id.
    EXPECT_NE(LongOf(&IAccessible::get_accState, bar.Get(), 3) & STATE_SYSTEM_FOCUSED, 0);
    VARIANT focus;
    ::VariantInit(&focus);
    ASSERT_EQ(bar->get_accFocus(&focus), S_OK);
    EXPECT_EQ(focus.vt, VT_I4);
    EXPECT_EQ(focus.lVal, 3);

    // "Open" opens the row.
    BSTR action = nullptr;
    ASSERT_EQ(bar->get_accDefaultAction(Child(1), &action), S_OK);
    EXPECT_STREQ(action, L"Open");
    ::SysFreeString(action);
    // Clears earlier opens, so OpensAfter(1) counts only the one from accDoDefaultAction.
    ForgetOpens();
    EXPECT_EQ(bar->accDoDefaultAction(Child(1)), S_OK);
    EXPECT_EQ(OpensAfter(1), 1);
}

// What an out-of-context hook of a screen reader sees, in this thread.
struct SeenEvent {
    DWORD event;
    HWND hwnd;
    LONG object;
    LONG child;
};
// The WinEvent callback has no context argument, so it reaches the live EventHook's vector through
// this pointer. It is set in the constructor and cleared in the destructor.
std::vector<SeenEvent>* g_seen = nullptr;

void CALLBACK RecordEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD, DWORD) {
    // Only OBJID_CLIENT events are kept; events about the bar's window object are dropped.
    if (g_seen && object == OBJID_CLIENT) g_seen->push_back(SeenEvent{event, hwnd, object, child});
}

class EventHook {
public:
    EventHook() {
        g_seen = &seen_;
        // The range from EVENT_OBJECT_REORDER to EVENT_OBJECT_NAMECHANGE covers the focus,
        // selection, reorder and name-change events checked below. Out-of-context events come as
        // messages to this thread, so they are recorded only while it pumps.
        hook_ = ::SetWinEventHook(EVENT_OBJECT_REORDER, EVENT_OBJECT_NAMECHANGE, nullptr, RecordEvent,
                                  ::GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    }
    ~EventHook() {
        if (hook_) ::UnhookWinEvent(hook_);
        g_seen = nullptr;
    }
    bool Saw(DWORD event, HWND hwnd, LONG child) {
        // Pumps first so that events already queued reach RecordEvent before the search.
        PumpFor(100);
        for (const SeenEvent& e : seen_)
            if (e.event == event && e.hwnd == hwnd && e.child == child) return true;
        return false;
    }
    void Forget() { seen_.clear(); }

private:
    HWINEVENTHOOK hook_ = nullptr;
    std::vector<SeenEvent> seen_;
};

TEST_F(BarAccess, WinEventsTellOfFocusSelectionReorderAndANewName) {
    SetRows({L"Anna", L"Bruno", L"Clara"});
    EventHook hook;
    ::SetForegroundWindow(folder_.Window());
    ComPtr<IInputObject> input = band_.As<IInputObject>();
    ASSERT_EQ(input->UIActivateIO(TRUE, nullptr), S_OK);
    PressKey(VK_DOWN);
    EXPECT_TRUE(hook.Saw(EVENT_OBJECT_SELECTION, bar_, 1));
    EXPECT_TRUE(hook.Saw(EVENT_OBJECT_FOCUS, bar_, 1));

    // Forget clears the earlier events, so each Saw that follows matches only what happened after
    // it.
    hook.Forget();
    // Ctrl+Shift+Down moves the selected row down one place, which is reported as a reorder of the
    // list as a whole (CHILDID_SELF).
    PressKey(VK_DOWN, {VK_CONTROL, VK_SHIFT});
    EXPECT_TRUE(hook.Saw(EVENT_OBJECT_REORDER, bar_, CHILDID_SELF));

    // F2 opens the item dialog; after OK the reader hears the new name.
    hook.Forget();
    // Any other box is cancelled. In the settings box, control 214 gets the new text and OK is
    // clicked. SendMessageTimeoutW caps the wait at 5 s, so a stuck dialog cannot block the
    // watcher.
    ModalBoxWatcher watcher([](const ModalBox& box) {
        if (box.caption != L"Shortcut Settings") return ModalBoxWatcher::ClickButton(box.hwnd, IDCANCEL);
        DWORD_PTR ignored = 0;
        ::SendMessageTimeoutW(::GetDlgItem(box.hwnd, 214), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Annabel"),
                              SMTO_NORMAL, 5000, &ignored);
        return ModalBoxWatcher::ClickButton(box.hwnd, IDOK);
    });
    PressKey(VK_F2);
    EXPECT_TRUE(PumpUntil([&] { return watcher.Count() == 1; }, 10000));
    watcher.Stop();
    // After the move, Anna sits at index 1, which is child id 2.
    EXPECT_TRUE(hook.Saw(EVENT_OBJECT_NAMECHANGE, bar_, 2)) << "Anna is the second row now";
    EXPECT_EQ(NameOf(Accessible().Get(), 2), L"Annabel");
}

}  // namespace
}  // namespace bartest
