// The system's colour modes the bar follows when it draws: high contrast
// (the system's colour pairs replace every colour of the bar) and the dark
// app mode (a bar in default colours is drawn dark).
//
// Neither mode is kept: each is asked when drawing, so a change shows at the
// next paint (the bar repaints on WM_SYSCOLORCHANGE, WM_SETTINGCHANGE and
// WM_THEMECHANGED). High contrast cannot be switched on under Wine, so its
// answer can be set for the whole process (SetHighContrastAnswer).
#pragma once

// SPI_GETHIGHCONTRAST reports HCF_HIGHCONTRASTON (the set answer first).
bool HighContrastOn() noexcept;

// What HighContrastOn answers from now on, in every thread: Detected asks
// the system (the default); On and Off answer so.
enum class HighContrastAnswer { Detected, On, Off };
void SetHighContrastAnswer(HighContrastAnswer answer) noexcept;

// The user chose the dark mode for apps: AppsUseLightTheme is 0 under
// HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize. A
// missing value means light.
bool DarkAppModeOn() noexcept;

// The WM_SETTINGCHANGE text sent when the app mode or accent colours change.
constexpr wchar_t kColorSetChange[] = L"ImmersiveColorSet";
