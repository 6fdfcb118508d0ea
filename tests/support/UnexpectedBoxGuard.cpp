#include "UnexpectedBoxGuard.h"

#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace testsupport {

namespace {

constexpr DWORD kPollMs = 50;
constexpr UINT kSendTimeoutMs = 5000;
// Control ID of a message box's text.
constexpr int kMessageBoxTextId = 0xFFFF;

std::mutex g_reporterMutex;
UnexpectedBoxGuard::Reporter g_reporter;

// Visible message boxes of this process: dialogs ("#32770") with a message
// box's text control. Other dialogs may be modeless windows a test made.
BOOL CALLBACK CollectMessageBoxes(HWND hwnd, LPARAM param) {
    DWORD process = 0;
    ::GetWindowThreadProcessId(hwnd, &process);
    if (process != ::GetCurrentProcessId() || !::IsWindowVisible(hwnd)) return TRUE;
    wchar_t name[32] = L"";
    ::GetClassNameW(hwnd, name, 32);
    if (lstrcmpiW(name, L"#32770") == 0 && ::GetDlgItem(hwnd, kMessageBoxTextId))
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
    return TRUE;
}

// Closes a box with the most harmless answer it offers.
void Dismiss(HWND box) {
    for (int button : {IDCANCEL, IDNO, IDOK, IDABORT, IDIGNORE, IDCLOSE}) {
        if (ModalBoxWatcher::ClickButton(box, button)) return;
    }
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(box, WM_CLOSE, 0, 0, SMTO_NORMAL, kSendTimeoutMs, &result);
}

}  // namespace

UnexpectedBoxGuard::UnexpectedBoxGuard() { thread_ = std::thread([this] { Watch(); }); }

UnexpectedBoxGuard::~UnexpectedBoxGuard() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

UnexpectedBoxGuard::Reporter UnexpectedBoxGuard::SetReporter(Reporter reporter) {
    std::lock_guard<std::mutex> lock(g_reporterMutex);
    Reporter previous = std::move(g_reporter);
    g_reporter = std::move(reporter);
    return previous;
}

void UnexpectedBoxGuard::FailTest(const ModalBox& box) {
    ADD_FAILURE() << testing::Message() << "a message box no test expected came up: \"" << box.caption
                  << "\": \"" << box.text << "\"";
}

void UnexpectedBoxGuard::Watch() {
    while (!stop_) {
        ::Sleep(kPollMs);
        CloseUnexpectedBoxes();
    }
}

// A box counts as unexpected when it is seen twice in a row (an armed
// watcher answers within a few milliseconds) and its thread has no watcher.
void UnexpectedBoxGuard::CloseUnexpectedBoxes() {
    static std::set<HWND> seenBefore;
    std::vector<HWND> open;
    ::EnumWindows(&CollectMessageBoxes, reinterpret_cast<LPARAM>(&open));
    std::set<HWND> seenNow;
    for (HWND box : open) {
        if (ModalBoxWatcher::Watching(::GetWindowThreadProcessId(box, nullptr))) continue;
        if (!seenBefore.count(box)) {
            seenNow.insert(box);
            continue;
        }
        ModalBox seen = ModalBoxWatcher::Describe(box);
        {
            std::lock_guard<std::mutex> lock(g_reporterMutex);
            if (g_reporter) {
                g_reporter(seen);
            } else {
                FailTest(seen);
            }
        }
        Dismiss(box);
    }
    seenBefore = std::move(seenNow);
}

}  // namespace testsupport
