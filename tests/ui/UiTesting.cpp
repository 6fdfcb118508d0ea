/*
 * Finds a visible window of a given thread by class, and optionally by owner, by passing a Search
 * record through EnumThreadWindows to MatchWindow. The wait helpers poll every 20 ms for a window
 * to appear or vanish. DriveModal starts the driver thread before the modal call blocks this one.
 */
#include "UiTesting.h"

#include <thread>

namespace uitest {

namespace {
struct Search {
    const wchar_t* className;
    HWND owner;
    HWND found;
};

// Returning FALSE stops the enumeration, so the first match in enumeration order is kept; TRUE
// skips the window.
BOOL CALLBACK MatchWindow(HWND hwnd, LPARAM param) {
    auto* search = reinterpret_cast<Search*>(param);
    if (!::IsWindowVisible(hwnd)) return TRUE;
    if (lstrcmpiW(ClassOf(hwnd).c_str(), search->className) != 0) return TRUE;
    if (search->owner && ::GetWindow(hwnd, GW_OWNER) != search->owner) return TRUE;
    search->found = hwnd;
    return FALSE;
}
}  // namespace

std::wstring ClassOf(HWND hwnd) {
    wchar_t name[260] = L"";
    ::GetClassNameW(hwnd, name, 260);
    return name;
}

std::wstring TextOf(HWND hwnd) {
    DWORD_PTR length = 0;
    // The 5000 ms limit keeps a hung window from stalling the test; failure yields an empty
    // string.
    if (!::SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 5000, &length)) return {};
    // One extra slot holds the null that WM_GETTEXT writes; length 5 gives 6 slots, and resizing
    // to copied (5) drops it.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!::SendMessageTimeoutW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]), SMTO_NORMAL,
                               5000, &copied))
        return {};
    text.resize(static_cast<size_t>(copied));
    return text;
}

HWND FindThreadWindow(DWORD thread, const wchar_t* className, HWND owner) {
    Search search{className, owner, nullptr};
    ::EnumThreadWindows(thread, MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForThreadWindow(DWORD thread, const wchar_t* className, DWORD timeoutMs, HWND owner) {
    const ULONGLONG start = ::GetTickCount64();
    for (;;) {
        if (HWND found = FindThreadWindow(thread, className, owner)) return found;
        // The search runs once before this check, so a timeout of 0 still tries once.
        if (::GetTickCount64() - start >= timeoutMs) return nullptr;
        ::Sleep(20);
    }
}

bool WaitUntilGone(HWND hwnd, DWORD timeoutMs) {
    const ULONGLONG start = ::GetTickCount64();
    while (::IsWindow(hwnd)) {
        if (::GetTickCount64() - start >= timeoutMs) return false;
        ::Sleep(20);
    }
    return true;
}

void DriveModal(const std::function<void()>& modal, const std::function<void(DWORD uiThread)>& driver) {
    const DWORD uiThread = ::GetCurrentThreadId();
    // The captured references stay valid because the thread is joined before returning.
    std::thread second([&] { driver(uiThread); });
    modal();
    second.join();
}

void PostKey(HWND hwnd, WPARAM key) {
    ::PostMessageW(hwnd, WM_KEYDOWN, key, 1);
    ::PostMessageW(hwnd, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
}

}  // namespace uitest
