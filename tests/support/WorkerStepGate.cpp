/*
 * Holds, lets through or refuses background worker steps by test rules, through a hook installed
 * while a gate object lives. Every gate shares one process-wide GateState guarded by its mutex.
 * Hook records each step while armed, picks the matching rule and may block on a manual-reset
 * event until Release or kHoldLimitMs. The destructor releases, pumps messages until no worker is
 * inside, then unhooks and disarms.
 */
#include "support/WorkerStepGate.h"

#include <mutex>
#include <utility>

#include "MessagePump.h"
#include "support/Handles.h"

namespace testsupport {

namespace {

// The gate's state lives for the process: a worker may still be on its way
// out of the hook when a gate ends.
struct GateState {
    std::mutex lock;
    bool armed = false;
    bool released = false;
    bool timedOut = false;
    size_t held = 0;
    size_t inside = 0;
    std::vector<WorkerStepGate::Rule> rules;
    std::vector<std::pair<WorkerStep, std::wstring>> seen;
    UniqueKernelHandle release{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};

GateState& State() {
    // Allocated once and never deleted, so a worker still leaving Hook late in process exit still
    // finds the mutex and event.
    static GateState* state = new GateState;
    return *state;
}

bool Hook(WorkerStep step, const wchar_t* path) noexcept {
    GateState& state = State();
    // A null path is recorded and matched as an empty string.
    const std::wstring text = path ? path : L"";
    bool allow = true;
    {
        std::lock_guard<std::mutex> hold(state.lock);
        if (!state.armed) return true;
        // A record that cannot be stored is dropped, since Hook is noexcept and must not throw
        // into the worker.
        try {
            state.seen.emplace_back(step, text);
        } catch (...) {
        }
        const WorkerStepGate::Rule* rule = nullptr;
        // The last matching rule wins: with {any path, hold} followed by {x.txt, no hold}, a step
        // for x.txt goes on at once.
        for (const WorkerStepGate::Rule& candidate : state.rules)
            if (candidate.step == step &&
                (candidate.path.empty() || ::lstrcmpiW(candidate.path.c_str(), text.c_str()) == 0))
                rule = &candidate;
        if (!rule) return true;
        allow = rule->allow;
        if (!rule->hold || state.released) return allow;
        ++state.held;
        ++state.inside;
    }
    // The wait runs outside the lock so Release, Held and the destructor can take it while workers
    // sleep; the manual-reset event lets one SetEvent free every waiter.
    const bool released = ::WaitForSingleObject(state.release.Get(), WorkerStepGate::kHoldLimitMs) == WAIT_OBJECT_0;
    std::lock_guard<std::mutex> hold(state.lock);
    --state.held;
    --state.inside;
    if (!released) state.timedOut = true;
    return allow;
}

}  // namespace

WorkerStepGate::WorkerStepGate(std::vector<Rule> rules) {
    GateState& state = State();
    {
        std::lock_guard<std::mutex> hold(state.lock);
        state.rules = std::move(rules);
        state.seen.clear();
        state.released = false;
        state.timedOut = false;
        state.armed = true;
        ::ResetEvent(state.release.Get());
    }
    SetWorkerStepHook(Hook);
}

WorkerStepGate::~WorkerStepGate() {
    Release();
    GateState& state = State();
    PumpUntil(
        [&state] {
            std::lock_guard<std::mutex> hold(state.lock);
            return state.inside == 0;
        },
        kHoldLimitMs);
    SetWorkerStepHook(nullptr);
    std::lock_guard<std::mutex> hold(state.lock);
    state.armed = false;
}

size_t WorkerStepGate::Held() const {
    std::lock_guard<std::mutex> hold(State().lock);
    return State().held;
}

bool WorkerStepGate::WaitUntilHeld(size_t count, DWORD timeoutMs) const {
    return PumpUntil([this, count] { return Held() >= count; }, timeoutMs);
}

size_t WorkerStepGate::Seen(WorkerStep step, const std::wstring& path) const {
    std::lock_guard<std::mutex> hold(State().lock);
    size_t times = 0;
    for (const auto& asked : State().seen)
        if (asked.first == step && (path.empty() || ::lstrcmpiW(asked.second.c_str(), path.c_str()) == 0)) ++times;
    return times;
}

bool WorkerStepGate::TimedOut() const {
    std::lock_guard<std::mutex> hold(State().lock);
    return State().timedOut;
}

void WorkerStepGate::Release() {
    GateState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    state.released = true;
    ::SetEvent(state.release.Get());
}

}  // namespace testsupport
