// Stands in for a share that stops answering, or for a thread that cannot be
// had, at the steps where navitrel's background workers ask before they wait
// for a remote machine (support/WorkerStepHook.h).
//
// While a gate lives, each step that matches one of its rules is answered by
// that rule: held until Release (a share that does not answer), then let go
// on or refused ("not there"). A held step gives up by itself after
// kHoldLimitMs, so a build that waits for it fails (TimedOut) instead of
// hanging. Steps that match no rule go on at once. Every step is counted.
//
//   WorkerStepGate gate({{WorkerStep::ResolveTarget, L"\\\\server\\share\\x.txt", true, false}});
//   HostedBar bar;                          // opens while the worker is held
//   EXPECT_EQ(gate.Held(), 1u);
//   gate.Release();
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "support/WorkerStepHook.h"

namespace testsupport {

class WorkerStepGate {
public:
    static constexpr DWORD kHoldLimitMs = 30000;

    struct Rule {
        WorkerStep step;
        std::wstring path;  // empty: any path
        bool hold;          // wait for Release first
        bool allow;         // then go on (true) or fail (false)
    };

    explicit WorkerStepGate(std::vector<Rule> rules);
    // Lets every held step go, waits until none is inside the gate, and
    // removes the hook.
    ~WorkerStepGate();
    WorkerStepGate(const WorkerStepGate&) = delete;
    WorkerStepGate& operator=(const WorkerStepGate&) = delete;

    // Steps being held right now.
    size_t Held() const;
    // Waits (delivering this thread's messages) until count steps are held.
    bool WaitUntilHeld(size_t count, DWORD timeoutMs) const;
    // Times step was asked for path (an empty path: for any).
    size_t Seen(WorkerStep step, const std::wstring& path = std::wstring()) const;
    // A held step gave up waiting for Release: the code under test waited for it.
    bool TimedOut() const;
    // Lets the held steps go with their rules' answers; later steps that
    // match are answered at once.
    void Release();
};

}  // namespace testsupport
