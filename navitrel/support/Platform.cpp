/*
 * Answers RunningUnderWine from a process-wide atomic answer, asking ntdll only while that answer
 * is Detected.
 */
#include "support/Platform.h"

#include <windows.h>

#include <atomic>

namespace {

std::atomic<PlatformAnswer> g_answer{PlatformAnswer::Detected};

}  // namespace

bool RunningUnderWine() noexcept {
    switch (g_answer.load()) {
    case PlatformAnswer::Windows: return false;
    case PlatformAnswer::Wine: return true;
    case PlatformAnswer::Detected: break;
    }
    // A Detected answer probes ntdll on each call; the result is not stored.
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

void SetPlatformAnswer(PlatformAnswer answer) noexcept { g_answer.store(answer); }
