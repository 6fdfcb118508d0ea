/*
 * Synthesises mouse input in screen coordinates. SendMouse converts a point to SendInput's
 * absolute range over the virtual desktop and always adds a move, so every press or release also
 * moves the pointer there. Drag spaces its moves with sleeps. RunInputOnThread runs input on a
 * worker thread while this thread pumps, for input that starts a modal loop on the UI thread.
 */
#include "MouseInput.h"

#include <atomic>
#include <thread>
#include "MessagePump.h"

namespace testsupport {

namespace {

// Absolute coordinates of SendInput: 0..65535 across the virtual screen. The
// system maps back with floor(dx * width / 65536), so round up here.
void SendMouse(POINT screen, DWORD flags) {
    const int left = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int height = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    INPUT input{};
    input.type = INPUT_MOUSE;
    // The 64-bit product avoids int overflow. Example with width 1920: for x = 1, truncation would
    // give 34, which maps back to 0, while rounding up gives 35, which maps back to 1.
    input.mi.dx = static_cast<LONG>(((screen.x - left) * 65536LL + width - 1) / width);
    input.mi.dy = static_cast<LONG>(((screen.y - top) * 65536LL + height - 1) / height);
    input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK | MOUSEEVENTF_MOVE;
    ::SendInput(1, &input, sizeof(input));
}

DWORD DownFlag(MouseButton button) {
    // Any button other than Left is treated as Right.
    return button == MouseButton::Left ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_RIGHTDOWN;
}
DWORD UpFlag(MouseButton button) {
    return button == MouseButton::Left ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP;
}

}  // namespace

POINT ToScreen(HWND hwnd, POINT client) {
    ::ClientToScreen(hwnd, &client);
    return client;
}

POINT CentreOnScreen(HWND hwnd, const RECT& client) {
    // The midpoint rounds down in integer division.
    return ToScreen(hwnd, POINT{(client.left + client.right) / 2, (client.top + client.bottom) / 2});
}

void MouseMove(POINT screen) { SendMouse(screen, 0); }
void MouseDown(POINT screen, MouseButton button) { SendMouse(screen, DownFlag(button)); }
void MouseUp(POINT screen, MouseButton button) { SendMouse(screen, UpFlag(button)); }

void Click(POINT screen, MouseButton button) {
    MouseMove(screen);
    MouseDown(screen, button);
    MouseUp(screen, button);
}

void Drag(POINT from, POINT to, int steps, DWORD pauseMs, MouseButton button) {
    // A step count below 1 becomes 1, so the drag still moves to the end point.
    if (steps < 1) steps = 1;
    MouseMove(from);
    ::Sleep(pauseMs);
    MouseDown(from, button);
    ::Sleep(pauseMs);
    for (int i = 1; i <= steps; ++i) {
        // Integer interpolation; at i == steps the point is exactly to.
        POINT at{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps};
        MouseMove(at);
        ::Sleep(pauseMs);
    }
    MouseUp(to, button);
    ::Sleep(pauseMs);
}

bool RunInputOnThread(const std::function<void()>& input, DWORD timeoutMs) {
    std::atomic<bool> done{false};
    // done and input are captured by reference, which holds because the worker is joined before
    // this function returns.
    std::thread worker([&] {
        input();
        done = true;
    });
    // On timeout this still joins the worker below, so the call blocks until input() returns and
    // then reports false.
    bool finished = PumpUntil([&] { return done.load(); }, timeoutMs);
    worker.join();
    // Drains the messages that the last input events produced.
    PumpPending();
    return finished;
}

}  // namespace testsupport
