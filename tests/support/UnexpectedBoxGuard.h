// Fails the running test at once when a message box comes up that no armed
// ModalBoxWatcher is there to answer.
//
// A second thread looks at the process's top-level windows; a message box of
// a thread without an armed watcher is reported (by default as a test failure
// carrying its caption and text) and closed, so the test goes on and ends
// instead of blocking until the run's timeout. Every test program runs one
// guard for its whole run (TestMain).
#pragma once

#include <windows.h>
#include <atomic>
#include <functional>
#include <thread>

#include "ModalBoxWatcher.h"

namespace testsupport {

class UnexpectedBoxGuard {
public:
    using Reporter = std::function<void(const ModalBox& box)>;

    UnexpectedBoxGuard();
    ~UnexpectedBoxGuard();
    UnexpectedBoxGuard(const UnexpectedBoxGuard&) = delete;
    UnexpectedBoxGuard& operator=(const UnexpectedBoxGuard&) = delete;

    // Replaces how an unexpected box is reported (a test of the guard itself
    // records it instead of failing); returns the reporter it replaced. An
    // empty reporter restores the test failure.
    static Reporter SetReporter(Reporter reporter);
    // The default reporter: a failure of the running test.
    static void FailTest(const ModalBox& box);

private:
    void Watch();
    void CloseUnexpectedBoxes();

    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace testsupport
