// Time as the benchmarks read it: the performance counter, in milliseconds.
#pragma once

#include <windows.h>

#include <vector>

namespace bench {

LARGE_INTEGER Now() noexcept;
// Milliseconds from one reading to a later one.
double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) noexcept;
double MillisecondsSince(const LARGE_INTEGER& from) noexcept;
// The middle value (the upper one of an even count); 0 for none.
double Median(std::vector<double> values);

}  // namespace bench
