// Real mouse input through SendInput, in screen coordinates.
//
// Input lands in the queue of the thread under the pointer: a test that owns
// the target window pumps (MessagePump.h) after sending. Input that starts a
// modal loop on the UI thread (a drag, a menu) is sent from a second thread
// with RunInputOnThread while the UI thread pumps.
#pragma once

#include <windows.h>
#include <functional>

namespace testsupport {

enum class MouseButton { Left, Right };

// Client point of hwnd in screen coordinates.
POINT ToScreen(HWND hwnd, POINT client);
// Centre of a client rectangle of hwnd, in screen coordinates.
POINT CentreOnScreen(HWND hwnd, const RECT& client);

void MouseMove(POINT screen);
void MouseDown(POINT screen, MouseButton button = MouseButton::Left);
void MouseUp(POINT screen, MouseButton button = MouseButton::Left);
// Move, press and release at one point.
void Click(POINT screen, MouseButton button = MouseButton::Left);
// Press at from, move in steps to to (pausing pauseMs between steps so the
// receiving thread can follow), release at to.
void Drag(POINT from, POINT to, int steps = 10, DWORD pauseMs = 15,
          MouseButton button = MouseButton::Left);

// Runs input() on a new thread while this thread pumps its messages; returns
// when input() has finished and the queue is empty, or false after timeoutMs.
bool RunInputOnThread(const std::function<void()>& input, DWORD timeoutMs = 10000);

}  // namespace testsupport
