// Nothing thrown below an entry leaves it: a COM method answers
// E_OUTOFMEMORY for memory that ran out and E_UNEXPECTED for anything else,
// and a window procedure gives the default answer. Memory runs out for real
// here: every allocation of the test's thread fails (FailLargeAllocations)
// while the band, made in this process, answers.
#include <oleacc.h>

#include <stdexcept>
#include <string>

#include "BarInputFixture.h"
#include "FailingAllocations.h"
#include "support/EntryFirewall.h"

namespace bartest {
namespace {

VARIANT Child(long id) {
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

TEST(EntryFirewall, WhatIsThrownBelowAComEntryBecomesItsResult) {
    const struct {
        const char* thrown;
        HRESULT (*entry)();
        HRESULT expected;
    } cases[] = {
        {"nothing", [] { return ComEntry([] { return S_FALSE; }); }, S_FALSE},
        {"std::bad_alloc", [] { return ComEntry([]() -> HRESULT { throw std::bad_alloc(); }); }, E_OUTOFMEMORY},
        {"std::runtime_error",
         [] { return ComEntry([]() -> HRESULT { throw std::runtime_error("broken"); }); }, E_UNEXPECTED},
        {"an int", [] { return ComEntry([]() -> HRESULT { throw 7; }); }, E_UNEXPECTED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.thrown);
        EXPECT_EQ(c.entry(), c.expected);
    }
}

class BarEntries : public BarInput {
public:
    ComPtr<IAccessible> Accessible() const {
        ComPtr<IAccessible> accessible;
        EXPECT_EQ(::AccessibleObjectFromWindow(bar_, OBJID_CLIENT, __uuidof(IAccessible), accessible.PutVoid()), S_OK);
        return accessible;
    }
    // What the system list box itself answers, the bar's default answer.
    LRESULT ListBoxAnswer(UINT msg, WPARAM wParam, LPARAM lParam) const {
        WNDCLASSEXW listBox{};
        listBox.cbSize = sizeof(listBox);
        EXPECT_TRUE(::GetClassInfoExW(nullptr, L"LISTBOX", &listBox));
        return ::CallWindowProcW(listBox.lpfnWndProc, bar_, msg, wParam, lParam);
    }
};

// The bar window's first WM_GETOBJECT makes its accessible object; with no
// memory for it the list box answers, and the bar answers again once there is.
TEST_F(BarEntries, AWindowMessageWithNoMemoryGetsTheListBoxAnswer) {
    SetRows({L"A shortcut with a long name"});
    const LRESULT listBoxAnswer = ListBoxAnswer(WM_GETOBJECT, 0, OBJID_CLIENT);
    LRESULT answer = 0;
    size_t failed = 0;
    {
        bandtest::FailLargeAllocations failing(1);
        answer = ::SendMessageW(bar_, WM_GETOBJECT, 0, OBJID_CLIENT);
        failed = failing.Failed();
    }
    EXPECT_GT(failed, 0u) << "memory never ran out";
    EXPECT_EQ(answer, listBoxAnswer);
    ASSERT_TRUE(::IsWindow(bar_));
    ComPtr<IAccessible> accessible = Accessible();
    ASSERT_TRUE(accessible) << "the bar answers again with memory";
}

// The bar's IAccessible, as a screen reader calls it, for each method that
// copies a row's texts.
TEST_F(BarEntries, AComMethodWithNoMemoryAnswersOutOfMemory) {
    SetRows({L"A shortcut with a long name"});
    ComPtr<IAccessible> accessible = Accessible();
    ASSERT_TRUE(accessible);
    const struct {
        const char* method;
        HRESULT (*call)(IAccessible*);
    } cases[] = {
        {"get_accName",
         [](IAccessible* a) {
             BSTR name = nullptr;
             const HRESULT hr = a->get_accName(Child(1), &name);
             ::SysFreeString(name);
             return hr;
         }},
        {"get_accRole",
         [](IAccessible* a) {
             VARIANT role;
             ::VariantInit(&role);
             return a->get_accRole(Child(1), &role);
         }},
        {"get_accDefaultAction",
         [](IAccessible* a) {
             BSTR action = nullptr;
             const HRESULT hr = a->get_accDefaultAction(Child(1), &action);
             ::SysFreeString(action);
             return hr;
         }},
        {"accLocation",
         [](IAccessible* a) {
             long left = 0, top = 0, width = 0, height = 0;
             return a->accLocation(&left, &top, &width, &height, Child(1));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        ASSERT_EQ(c.call(accessible.Get()), S_OK) << "with memory";
        HRESULT hr = S_OK;
        size_t failed = 0;
        {
            bandtest::FailLargeAllocations failing(1);
            hr = c.call(accessible.Get());
            failed = failing.Failed();
        }
        EXPECT_GT(failed, 0u) << "memory never ran out";
        EXPECT_EQ(hr, E_OUTOFMEMORY);
        EXPECT_EQ(c.call(accessible.Get()), S_OK) << "with memory again";
    }
}

}  // namespace
}  // namespace bartest
