/*
 * Prints report lines to stdout, flushing each so a reading script sees it at once. Fail also
 * marks the run as failed for the exit code.
 */
#include "BenchReport.h"

#include <cstdarg>
#include <cstdio>

namespace bench {

void BenchReport::Ratio(const std::string& what, double value, double goal) {
    std::printf("ratio    %s = %.3f (goal <= %g)\n", what.c_str(), value, goal);
    std::fflush(stdout);
}

void BenchReport::Shown(const std::string& what, double value) {
    std::printf("ratio    %s = %.3f\n", what.c_str(), value);
    std::fflush(stdout);
}

void BenchReport::Fail(const std::string& what) {
    std::printf("FAILED   %s\n", what.c_str());
    std::fflush(stdout);
    failed_ = true;
}

std::string Text(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    // vsnprintf cuts longer text to 511 characters; a negative result gives an empty string.
    return written < 0 ? std::string() : std::string(buffer);
}

}  // namespace bench
