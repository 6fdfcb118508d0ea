/*
 * High contrast reads a process-wide atomic override before asking the system; the dark app mode
 * is read from the registry on each call.
 */
#include "support/ColorMode.h"

#include <windows.h>

#include <atomic>

namespace {

std::atomic<HighContrastAnswer> g_highContrast{HighContrastAnswer::Detected};

}  // namespace

bool HighContrastOn() noexcept {
    switch (g_highContrast.load()) {
    case HighContrastAnswer::On: return true;
    case HighContrastAnswer::Off: return false;
    case HighContrastAnswer::Detected: break;
    }
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof(contrast);
    // A failed query counts as off.
    return ::SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0) &&
           (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

void SetHighContrastAnswer(HighContrastAnswer answer) noexcept { g_highContrast.store(answer); }

bool DarkAppModeOn() noexcept {
    // Starting at 1 keeps light as the answer unless the read succeeds with 0; a missing or
    // non-DWORD value fails the read.
    DWORD value = 1;
    DWORD size = sizeof(value);
    const LSTATUS status =
        ::RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                       L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    return status == ERROR_SUCCESS && value == 0;
}
