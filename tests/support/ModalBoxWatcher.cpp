/*
 * A background thread polls the UI thread's top-level windows for visible dialog-class boxes. It
 * describes each box not yet seen, hands it to the handler and records it. boxes_ and answered_
 * are shared with callers and guarded by mutex_. A process-wide multiset counts armed watchers per
 * UI thread so Watching can report them. Window text is read with SendMessageTimeoutW because the
 * thread owning the box may be busy.
 */
#include "ModalBoxWatcher.h"


namespace testsupport {

namespace {

// Caps each message sent to the UI thread's windows, so a hung thread makes a read or click fail
// instead of blocking the watcher.
constexpr UINT kSendTimeoutMs = 5000;
// Control ID of a message box's text.
constexpr int kMessageBoxTextId = 0xFFFF;

std::wstring ClassOf(HWND hwnd) {
    wchar_t name[260] = L"";
    ::GetClassNameW(hwnd, name, 260);
    return name;
}

// Window text through WM_GETTEXT with a timeout: the owner thread may be busy.
std::wstring TextOf(HWND hwnd) {
    DWORD_PTR length = 0;
    // The length excludes the terminator, hence the extra character below.
    if (!::SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, kSendTimeoutMs, &length))
        return std::wstring();
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!::SendMessageTimeoutW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]),
                               SMTO_NORMAL, kSendTimeoutMs, &copied))
        return std::wstring();
    // Trimming to the copied count drops the terminator and any unused space.
    text.resize(static_cast<size_t>(copied));
    return text;
}

BOOL CALLBACK CollectBoxes(HWND hwnd, LPARAM param) {
    // "#32770" is the dialog class that message boxes and dialogs use. Hidden windows are skipped.
    if (::IsWindowVisible(hwnd) && lstrcmpiW(ClassOf(hwnd).c_str(), L"#32770") == 0)
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
    return TRUE;
}

struct ChildTexts {
    std::vector<std::wstring> statics;
    std::vector<std::wstring> buttons;
};

// Empty static texts are dropped, but every button is kept even with no text, so buttons has one
// entry per Button control.
BOOL CALLBACK CollectChildTexts(HWND child, LPARAM param) {
    auto* texts = reinterpret_cast<ChildTexts*>(param);
    std::wstring cls = ClassOf(child);
    if (lstrcmpiW(cls.c_str(), L"Static") == 0) {
        std::wstring text = TextOf(child);
        if (!text.empty()) texts->statics.push_back(text);
    } else if (lstrcmpiW(cls.c_str(), L"Button") == 0) {
        texts->buttons.push_back(TextOf(child));
    }
    return TRUE;
}

// Threads with an armed watcher, once per watcher.
std::mutex g_watchedMutex;
// A multiset, so two watchers on one thread both count, and Stop removes only its own entry.
std::multiset<DWORD> g_watchedThreads;

}  // namespace

ModalBoxWatcher::ModalBoxWatcher(int button, DWORD uiThread)
    : ModalBoxWatcher([button](const ModalBox& box) { return ClickButton(box.hwnd, button); }, uiThread) {}

ModalBoxWatcher::ModalBoxWatcher(Handler handler, DWORD uiThread)
    : uiThread_(uiThread), handler_(std::move(handler)) {
    {
        std::lock_guard<std::mutex> lock(g_watchedMutex);
        g_watchedThreads.insert(uiThread_);
    }
    // The thread starts after uiThread_ and handler_ are set, since Watch reads both at once.
    thread_ = std::thread([this] { Watch(); });
}

ModalBoxWatcher::~ModalBoxWatcher() { Stop(); }

void ModalBoxWatcher::Stop() {
    // stop_ is set before the join, so the loop ends after at most one more pass and a 5 ms sleep.
    // A second Stop finds the thread no longer joinable and returns, so the registry entry is
    // removed only once.
    stop_ = true;
    if (!thread_.joinable()) return;
    thread_.join();
    std::lock_guard<std::mutex> lock(g_watchedMutex);
    auto it = g_watchedThreads.find(uiThread_);
    if (it != g_watchedThreads.end()) g_watchedThreads.erase(it);
}

bool ModalBoxWatcher::Watching(DWORD thread) {
    std::lock_guard<std::mutex> lock(g_watchedMutex);
    return g_watchedThreads.count(thread) != 0;
}

std::vector<ModalBox> ModalBoxWatcher::Boxes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return boxes_;
}

size_t ModalBoxWatcher::Count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return boxes_.size();
}

ModalBox ModalBoxWatcher::Last() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // When no box has been seen, a default ModalBox with a null hwnd and empty texts.
    return boxes_.empty() ? ModalBox() : boxes_.back();
}

bool ModalBoxWatcher::ClickButton(HWND box, int button) {
    HWND control = ::GetDlgItem(box, button);
    if (!control) return false;
    DWORD_PTR result = 0;
    // Nonzero means the click was delivered within the timeout, not that the box closed.
    return ::SendMessageTimeoutW(control, BM_CLICK, 0, 0, SMTO_NORMAL, kSendTimeoutMs, &result) != 0;
}

ModalBox ModalBoxWatcher::Describe(HWND box) {
    ModalBox result;
    result.hwnd = box;
    result.caption = TextOf(box);
    ChildTexts texts;
    ::EnumChildWindows(box, &CollectChildTexts, reinterpret_cast<LPARAM>(&texts));
    result.buttons = texts.buttons;
    // A message box has its text control and uses that. Other dialogs join their static texts, so
    // statics "A" and "B" give "A\nB".
    if (HWND message = ::GetDlgItem(box, kMessageBoxTextId)) {
        result.text = TextOf(message);
    } else {
        for (size_t i = 0; i < texts.statics.size(); ++i) {
            if (i) result.text += L'\n';
            result.text += texts.statics[i];
        }
    }
    return result;
}

void ModalBoxWatcher::Watch() {
    while (!stop_) {
        // Sleeps only when nothing was answered, so a chain of boxes is handled back to back.
        if (!AnswerOpenBoxes()) ::Sleep(5);
    }
}

// One look at the UI thread's windows; true when a box was answered.
bool ModalBoxWatcher::AnswerOpenBoxes() {
    std::vector<HWND> open;
    ::EnumThreadWindows(uiThread_, &CollectBoxes, reinterpret_cast<LPARAM>(&open));
    bool answered = false;
    for (HWND box : open) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // A box already recorded is neither described nor answered again on later passes.
            if (answered_.count(box)) continue;
        }
        ModalBox seen = Describe(box);
        // Recorded before it is answered: the UI thread goes on as soon as the box closes.
        {
            std::lock_guard<std::mutex> lock(mutex_);
            boxes_.push_back(seen);
            answered_.insert(box);
        }
        // On false the record is undone, so a later pass describes the box afresh. pop_back
        // removes this entry because only this thread appends to boxes_.
        if (handler_(seen)) {
            answered = true;
        } else {
            std::lock_guard<std::mutex> lock(mutex_);
            boxes_.pop_back();
            answered_.erase(box);
        }
    }
    return answered;
}

}  // namespace testsupport
