#include "SingleInstance.h"

#include "DockIds.h"
#include "DockWindow.h"
#include "support/DockWindowClass.h"

namespace dock {

namespace {
constexpr DWORD kPollMs = 50;
constexpr UINT kSendTimeoutMs = 5000;
}  // namespace

bool SingleInstance::Acquire() noexcept {
    mutex_.Reset(::CreateMutexW(nullptr, TRUE, kInstanceMutex));
    if (!mutex_) return true;  // no mutex to share: run rather than refuse to
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        mutex_.Reset();
        return false;
    }
    return true;
}

bool SingleInstance::BringRunningDockToFront(DWORD timeoutMs) noexcept {
    const ULONGLONG start = ::GetTickCount64();
    for (;;) {
        if (HWND running = ::FindWindowW(kDockWindowClass, nullptr)) {
            // This start may move the foreground; the running dock is asked
            // to come forward as well, in case it is below a full-screen window.
            ::SetForegroundWindow(running);
            DWORD_PTR result = 0;
            ::SendMessageTimeoutW(running, DockWindow::ActivateMessage(), 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs,
                                  &result);
            return true;
        }
        if (::GetTickCount64() - start >= timeoutMs) return false;
        ::Sleep(kPollMs);
    }
}

}  // namespace dock
