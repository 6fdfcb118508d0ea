#include "DragWatchdog.h"

#include "support/TestSupport.h"

namespace docktest {

namespace {

void PressEscape() {
    INPUT keys[2]{};
    for (int i = 0; i < 2; ++i) {
        keys[i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = VK_ESCAPE;
        keys[i].ki.dwFlags = i == 1 ? KEYEVENTF_KEYUP : 0;
    }
    ::SendInput(2, keys, sizeof(INPUT));
}

}  // namespace

DragWatchdog::DragWatchdog(DWORD dragThread, POINT releaseAt, DWORD dragMs, DWORD lastResortMs,
                           std::function<void()> lastResort)
    : dragThread_(dragThread),
      releaseAt_(releaseAt),
      dragMs_(dragMs),
      lastResortMs_(lastResortMs),
      lastResort_(std::move(lastResort)),
      disarmed_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    watcher_ = std::thread([this] { Watch(); });
}

DragWatchdog::~DragWatchdog() {
    Disarm();
    if (watcher_.joinable()) watcher_.join();
}

void DragWatchdog::Disarm() {
    if (disarmed_) ::SetEvent(disarmed_.Get());
}

bool DragWatchdog::WaitForDisarm(DWORD ms) const {
    return !disarmed_ || ::WaitForSingleObject(disarmed_.Get(), ms) == WAIT_OBJECT_0;
}

void DragWatchdog::Watch() {
    if (WaitForDisarm(dragMs_)) return;
    fired_ = true;
    // DoDragDrop reads the button from its own thread's key state and reads
    // key messages from its queue: the posted Escape reaches it even when the
    // input went to another program's window.
    testsupport::MouseUp(releaseAt_);
    PressEscape();
    ::PostThreadMessageW(dragThread_, WM_KEYDOWN, VK_ESCAPE, 0);
    if (WaitForDisarm(lastResortMs_)) return;
    if (lastResort_) lastResort_();
}

}  // namespace docktest
