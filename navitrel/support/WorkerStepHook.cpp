/*
 * The hook sits in an atomic pointer, so any thread may set or read it; with none set, every step
 * goes on.
 */
#include "support/WorkerStepHook.h"

#include <atomic>

namespace {

std::atomic<WorkerStepHook> g_hook{nullptr};

}  // namespace

void SetWorkerStepHook(WorkerStepHook hook) noexcept { g_hook.store(hook); }

bool WorkerStepAllowed(WorkerStep step, const wchar_t* path) noexcept {
    const WorkerStepHook hook = g_hook.load();
    return !hook || hook(step, path);
}
