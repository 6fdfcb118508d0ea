// What a benchmark prints for scripts/bench.sh, and its exit status.
//
// A ratio is one line "ratio    <what> = <value> (goal <= <goal>)" (without
// the goal when it is only shown). A wrong result - a bar that does not hold
// its rows, a drop that did not add them - is a line "FAILED   <what>" and
// makes the exit status 1: the figures of that run timed something else.
// Speed alone never fails a benchmark.
#pragma once

#include <string>

namespace bench {

class BenchReport {
public:
    void Ratio(const std::string& what, double value, double goal);
    void Shown(const std::string& what, double value);
    void Fail(const std::string& what);
    bool Failed() const noexcept { return failed_; }
    int ExitCode() const noexcept { return failed_ ? 1 : 0; }

private:
    bool failed_ = false;
};

// printf-style text for a report line; the format is always the caller's own.
std::string Text(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace bench
