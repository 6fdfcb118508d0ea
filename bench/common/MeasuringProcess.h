// Memory figures a benchmark can trust: private memory is counted in pages,
// and a heap reuses what was freed before it grows, so each figure is taken
// in a process of its own (the benchmark program run again with arguments),
// after the same set-up as the others. The measuring process prints its
// figures on one line that starts with kFiguresLine.
#pragma once

#include <string>

namespace bench {

constexpr char kFiguresLine[] = "figures";

// Runs this program again with arguments and waits for it; the text after
// its figures line. False (the output printed) when it could not be run,
// failed or printed no figures.
bool RunMeasuring(const std::wstring& arguments, std::string& figures);

// Threads of this process.
int ThreadCount();

// Delivers messages until the process has no more threads than before, or
// their count stayed the same for steadyMs (at most timeoutMs in all): the
// workers of a bar end on their own, each with its stack. The threads left
// over.
int WaitForThreads(int before, double steadyMs, double timeoutMs);

}  // namespace bench
