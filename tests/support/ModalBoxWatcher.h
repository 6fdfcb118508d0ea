// Finds and answers the modal boxes and dialogs that a UI thread shows.
//
// Arm a watcher before the call that shows the box; a second thread looks at
// the UI thread's windows (EnumThreadWindows, class "#32770"), reads the box's
// caption and text, answers it (BM_CLICK on a button by default) and records
// what it said. The destructor stops the watch.
//
//   ModalBoxWatcher boxes;                 // answers with IDOK
//   band->FindBrowserWindow();             // shows "No Service Provider"
//   ASSERT_EQ(boxes.Count(), 1u);
//   EXPECT_EQ(boxes.Last().text, L"No Service Provider");
#pragma once

#include <windows.h>
#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct ModalBox {
    HWND hwnd = nullptr;
    std::wstring caption;
    // A message box's message; for other dialogs the texts of their static
    // controls, one per line.
    std::wstring text;
    // Texts of the box's buttons, in Z order.
    std::vector<std::wstring> buttons;
};

class ModalBoxWatcher {
public:
    // Answers a box on the watcher's thread; it must close the box itself
    // (ClickButton helps). Return false to leave the box for a later look.
    using Handler = std::function<bool(const ModalBox& box)>;

    // Answers every box by clicking the button with control ID button.
    explicit ModalBoxWatcher(int button = IDOK, DWORD uiThread = ::GetCurrentThreadId());
    // Answers every box with handler.
    explicit ModalBoxWatcher(Handler handler, DWORD uiThread = ::GetCurrentThreadId());
    ~ModalBoxWatcher();
    ModalBoxWatcher(const ModalBoxWatcher&) = delete;
    ModalBoxWatcher& operator=(const ModalBoxWatcher&) = delete;

    // Every box answered so far, in order.
    std::vector<ModalBox> Boxes() const;
    size_t Count() const;
    // The last box answered (empty when none).
    ModalBox Last() const;
    // Stops watching (also done by the destructor).
    void Stop();

    // Whether a watcher is armed for thread (the unexpected-box guard leaves
    // that thread's boxes to it).
    static bool Watching(DWORD thread);

    // BM_CLICK on the control with ID button of box (sent, so it runs on the UI thread).
    static bool ClickButton(HWND box, int button);
    // Reads caption, text and buttons of a box from another thread.
    static ModalBox Describe(HWND box);

private:
    void Watch();
    bool AnswerOpenBoxes();

    DWORD uiThread_;
    Handler handler_;
    mutable std::mutex mutex_;
    std::vector<ModalBox> boxes_;
    std::set<HWND> answered_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};


}  // namespace testsupport
