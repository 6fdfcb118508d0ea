// The bar's colours under the system's colour modes, read back as pixels:
// high contrast (through its seam: Wine cannot switch it on) draws the
// system's pairs whatever the settings say; the dark app mode (the registry
// value and the WM_SETTINGCHANGE that announces it) draws a bar of default
// colours dark and leaves custom colours alone.
#include "BarInputFixture.h"

#include "bar/RowLayout.h"
#include "support/ColorMode.h"
#include "support/Handles.h"

using namespace testsupport;

namespace bartest {
namespace {

constexpr wchar_t kPersonalize[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr COLORREF kDarkBackground = RGB(0x20, 0x20, 0x20);

// Sets AppsUseLightTheme while it lives; the value (or its absence) comes back after.
class AppModeScope {
public:
    explicit AppModeScope(bool dark) {
        DWORD value = 0;
        DWORD size = sizeof(value);
        had_ = ::RegGetValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr,
                              &value, &size) == ERROR_SUCCESS;
        old_ = value;
        Write(dark ? 0 : 1);
    }
    ~AppModeScope() {
        if (had_)
            Write(old_);
        else
            ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme");
    }

private:
    static void Write(DWORD value) {
        ::RegSetKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme", REG_DWORD, &value, sizeof(value));
    }
    bool had_ = false;
    DWORD old_ = 0;
};

class HighContrastScope {
public:
    explicit HighContrastScope(bool on) {
        SetHighContrastAnswer(on ? HighContrastAnswer::On : HighContrastAnswer::Off);
    }
    ~HighContrastScope() { SetHighContrastAnswer(HighContrastAnswer::Detected); }
};

struct ModeCase {
    const char* name;
    bool highContrast;
    bool dark;
    bool customColours;
    COLORREF background;  // of the empty area and of a row that is not hot
    COLORREF line;        // of a separator
};

class BarColourModes : public BarInput {};

TEST_F(BarColourModes, HighContrastAndTheDarkModeAsTheBarDrawsThem) {
    const COLORREF window = ::GetSysColor(COLOR_WINDOW);
    const COLORREF windowText = ::GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF customLine = RGB(0x20, 0xD0, 0x40);
    const ModeCase cases[] = {
        {"light, default colours", false, false, false, window, windowText},
        {"light, custom colours", false, false, true, kBackground, customLine},
        {"dark, default colours", false, true, false, kDarkBackground, RGB(0x80, 0x80, 0x80)},
        {"dark, custom colours", false, true, true, kBackground, customLine},
        {"high contrast, custom colours", true, false, true, window, windowText},
        {"high contrast and dark, default colours", true, true, false, window, windowText},
    };
    SetRows({L"Anna", L"-", L"Bruno"});
    BarSettings& s = Settings();
    s.LineThickness = 6;
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const COLORREF custom = c.customColours ? kBackground : CLR_DEFAULT;
        s.BGColor = custom;
        s.LineColor = c.customColours ? customLine : CLR_DEFAULT;
        RelayoutRows(bar_, s);
        HighContrastScope contrast(c.highContrast);
        AppModeScope mode(c.dark);
        // What the system sends when each mode changes.
        ::SendMessageW(bar_, WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
        ::SendMessageW(bar_, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(kColorSetChange));
        ::UpdateWindow(bar_);
        PumpPending();

        WindowPixels pixels(bar_);
        ASSERT_TRUE(pixels.Valid());
        RECT client{};
        ::GetClientRect(bar_, &client);
        const RECT anna = RowRect(0);
        const RECT separator = RowRect(1);
        EXPECT_EQ(pixels.At(client.right / 2, client.bottom - 3), c.background) << "the empty area";
        EXPECT_EQ(pixels.At(anna.right - 3, anna.bottom - 2), c.background) << "a row that is not hot";
        EXPECT_EQ(pixels.At((separator.left + separator.right) / 2, (separator.top + separator.bottom) / 2), c.line)
            << "the separator's line";
        EXPECT_EQ(s.BGColor, custom) << "the settings stay as they are";
    }
}

}  // namespace
}  // namespace bartest
