// Message pumping for tests whose thread is also the UI thread of the windows
// under test.
#pragma once

#include <windows.h>
#include <functional>

namespace testsupport {

// Dispatches every message waiting for this thread; returns how many.
int PumpPending();
// Pumps until done() holds (checked after every batch) or timeoutMs passes.
// Returns whether done() held.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);
// Pumps for about ms milliseconds (lets posted work and timers run).
void PumpFor(DWORD ms);

}  // namespace testsupport
