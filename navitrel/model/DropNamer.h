// Names the shell items of a drop on a thread of its own, so that a drop of
// thousands of items returns at once and the bar keeps answering while their
// names come.
//
// The bar hands over copies of the items' absolute lists, each with a ticket
// (a number the bar gives it); the worker (a WorkerThread: COM as a
// single-threaded apartment, as the shell's folders expect) asks the shell
// for their editing names in that order, binding each folder once for all of
// its items that follow one another (SiblingNames). Names made wait in a
// queue the worker and the bar share; the worker posts kDropNamesMessage to
// the bar window, a bare wake-up that carries nothing, and the bar takes what
// is queued with TakeArrived. Stop lets the worker go without waiting: what
// it has not named yet is dropped, and it ends on its own.
#pragma once

#include <windows.h>
#include <memory>
#include <string>
#include <vector>

// Posted to the bar window when names wait for it (see DropNamer::TakeArrived);
// the bar also posts it to itself when rows of a drop wait to go in.
constexpr UINT kDropNamesMessage = WM_APP + 0x5C;

struct DroppedName {
    UINT64 ticket = 0;  // the ticket the list was handed over with
    std::wstring name;  // empty when the shell gave none
};

class DropNamer {
public:
    DropNamer() noexcept = default;
    DropNamer(const DropNamer&) = delete;
    DropNamer& operator=(const DropNamer&) = delete;
    ~DropNamer() { Stop(); }

    // Queues copies of lists for window, the first with ticket first and each
    // next one with the next number. The worker starts with the first
    // request. False when the work cannot be queued (no thread, memory short):
    // the caller then names the items itself.
    bool Request(HWND window, UINT64 first, const std::vector<LPCITEMIDLIST>& lists) noexcept;

    // The names made since the last call, in the order they were made.
    std::vector<DroppedName> TakeArrived() noexcept;

    // Cancels the queued work and lets the worker go without waiting; the
    // namer can be used again afterwards (with a worker of its own).
    void Stop() noexcept;

    // A worker is at work for this owner.
    bool Running() const noexcept { return bool(shared_); }

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};
