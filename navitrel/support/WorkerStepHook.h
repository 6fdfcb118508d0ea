// Where the background workers (the items file reader and the icon maker) ask
// before each step that can take a remote machine's time, and before a worker
// thread is started.
//
// Nothing is asked of anyone unless a hook is set: tests set one to stand in
// for a share that stops answering (the hook blocks), for one that answers
// "not there" (the hook says no) or for a thread that cannot be had. The hook
// runs on the thread that takes the step and must not call back into the bar.
#pragma once

enum class WorkerStep {
    StartThread,    // on the bar's thread, before the worker thread is made; path is null
    ReadItemsFile,  // before the items file is opened; path is the file
    ResolveTarget,  // before a stored path is resolved to its shell item; path is the stored path
    ExtractIcon,    // before an item's icon is made; path is null
};

// Answers whether the step may go on; false makes it fail as the platform
// would (no thread, no file, no such item, no icon).
using WorkerStepHook = bool (*)(WorkerStep step, const wchar_t* path) noexcept;

// Sets the hook for every thread of the process (null: none, every step goes on).
void SetWorkerStepHook(WorkerStepHook hook) noexcept;

// The hook's answer for step, or true when no hook is set.
bool WorkerStepAllowed(WorkerStep step, const wchar_t* path) noexcept;
