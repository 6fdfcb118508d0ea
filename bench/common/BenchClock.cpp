/*
 * Reads the performance counter, turns tick differences into milliseconds and takes the median of
 * timings.
 */
#include "BenchClock.h"

#include <algorithm>

namespace bench {

LARGE_INTEGER Now() noexcept {
    LARGE_INTEGER now{};
    ::QueryPerformanceCounter(&now);
    return now;
}

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) noexcept {
    // The counter frequency is read once, on first use, and kept for every later call.
    static const double frequency = [] {
        LARGE_INTEGER f{};
        ::QueryPerformanceFrequency(&f);
        return double(f.QuadPart);
    }();
    return double(to.QuadPart - from.QuadPart) * 1000.0 / frequency;
}

double MillisecondsSince(const LARGE_INTEGER& from) noexcept { return Milliseconds(from, Now()); }

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // Four values give index 2, the upper of the two middle ones.
    return values[values.size() / 2];
}

}  // namespace bench
