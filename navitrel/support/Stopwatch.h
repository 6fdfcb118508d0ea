// The time since a moment, in milliseconds, from the performance counter:
// what a slice of work measures itself by.
#pragma once

#include <windows.h>

class Stopwatch {
public:
    Stopwatch() noexcept { Restart(); }

    void Restart() noexcept { ::QueryPerformanceCounter(&start_); }

    double Milliseconds() const noexcept {
        LARGE_INTEGER now{}, frequency{};
        ::QueryPerformanceCounter(&now);
        ::QueryPerformanceFrequency(&frequency);
        return double(now.QuadPart - start_.QuadPart) * 1000.0 / double(frequency.QuadPart);
    }

private:
    LARGE_INTEGER start_{};
};
