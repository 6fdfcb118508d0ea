// FormCreate: lays the form out from config.ini. Later steps depend on sizes set by
// earlier ones, so the order below is the order of the file's effect. The first
// value that cannot be used ends the start-up with a message; what was applied
// before it stays and the window opens all the same.
#include <windows.h>

#include "Application.h"
#include "ConfigFile.h"
#include "ConfigReader.h"
#include "LastOption.h"
#include "TForm1.h"
#include "TextConversions.h"

namespace powerdusk {
namespace {

// Image1 is this much narrower and lower than the window.
const int kImage1WidthMargin = 6;
const int kImage1HeightMargin = 23;
const int kDefaultFontPoints = 8;
const wchar_t kDefaultFontName[] = L"Arial";
const wchar_t kDefaultButtonText[] = L"proceed";

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

RECT WithWidth(RECT r, int width) {
    r.right = r.left + width;
    return r;
}
RECT WithHeight(RECT r, int height) {
    r.bottom = r.top + height;
    return r;
}
RECT AtLeft(RECT r, int left) {
    ::OffsetRect(&r, left - r.left, 0);
    return r;
}
RECT AtTop(RECT r, int top) {
    ::OffsetRect(&r, 0, top - r.top);
    return r;
}

// Sizes and places from the file are kept within this many pixels either way:
// nothing larger fits any screen, and the layout's sums stay within an int.
const int kLayoutLimit = 1 << 20;

int WithinLayout(int value) {
    return value < -kLayoutLimit ? -kLayoutLimit : value > kLayoutLimit ? kLayoutLimit : value;
}

// A layout value of the file, when the key gives one (see kLayoutLimit).
bool ReadLayoutValue(ConfigReader& reader, const wchar_t* section, const wchar_t* key,
                     std::optional<int>& value) {
    if (!reader.TextThenInteger(section, key, value)) return false;
    if (value) value = WithinLayout(*value);
    return true;
}

// Font sizes from the file are kept within this many points either way: a list
// 22 pixels high shows nothing of larger letters, and letters tens of thousands
// of pixels high keep the program drawing for many seconds.
const int kFontPointsLimit = 500;

// A control's left or top, kept from starting beyond the window's outer extent.
int LimitedStart(int value, int windowExtent, int controlExtent) {
    int limit = windowExtent - controlExtent;
    return limit < value ? limit : value;
}

}  // namespace

void TForm1::FormCreate() {
    keyPreview_ = true;
    ConfigFile file(configPath_);
    ConfigReader reader(file);
    std::wstring defaultColor = ColorToHtml(::GetSysColor(COLOR_WINDOWTEXT));
    bool completed = ApplyBorderStyle(reader) && ApplyPicture(reader) && ApplySizes(reader);
    if (completed) {
        ApplyTitle(reader);
        ApplyPlace(reader);
        completed = ApplyControlPositions(reader) &&
                    ApplyFontAndColor(reader, L"DropDownBox", listFont_, comboBox1_, defaultColor);
    }
    if (completed) {
        ApplyFontSize(reader, L"dfont", listFont_, comboBox1_);
        ApplyFontSize(reader, L"bfont", buttonFont_, bitBtn1_);
        ApplyEntryTexts(reader);
        ApplyLastOption(reader);
        completed = ApplyFontAndColor(reader, L"Button", buttonFont_, bitBtn1_, defaultColor);
    }
    if (completed) {
        ApplyButtonText(reader);
        completed = ApplyIcon(reader);
    }
    if (!completed) ShowStartupProblem(reader.Problem());
}

bool TForm1::ApplyBorderStyle(ConfigReader& reader) {
    std::optional<int> mode;
    if (!reader.TextThenInteger(L"Main", L"Mode", mode)) return false;
    SetBorderStyle(mode && *mode == 1 ? BorderStyle::ToolWindow : BorderStyle::Single);
    return true;
}

bool TForm1::ApplyPicture(ConfigReader& reader) {
    std::wstring path = reader.Text(L"Main", L"Picture", L"");
    if (path.empty()) {
        image1_.ClearPicture();
        return true;
    }
    Picture::LoadResult result = image1_.LoadPicture(reader.LocateFile(path));
    if (result == Picture::LoadResult::Loaded) return true;
    reader.PictureFailed(L"Main", L"Picture", path, result);
    return false;
}

bool TForm1::ApplySizes(ConfigReader& reader) {
    std::optional<int> value;
    if (!ReadLayoutValue(reader, L"Size", L"wHeight", value)) return false;
    if (value) {
        SetOuterHeight(*value);
        SetImage1Size(std::nullopt, *value - kImage1HeightMargin);
    }
    if (!ReadLayoutValue(reader, L"Size", L"wWidth", value)) return false;
    if (value) {
        SetOuterWidth(*value);
        SetImage1Size(*value - kImage1WidthMargin, std::nullopt);
    }
    if (!ReadLayoutValue(reader, L"Size", L"dWidth", value)) return false;
    if (value) SetListBounds(WithWidth(listBounds_, *value));
    if (!ReadLayoutValue(reader, L"Size", L"dHeight", value)) return false;
    if (value) SetListBounds(WithHeight(listBounds_, *value));
    if (!ReadLayoutValue(reader, L"Size", L"bWidth", value)) return false;
    if (value) SetButtonBounds(WithWidth(buttonBounds_, *value));
    if (!ReadLayoutValue(reader, L"Size", L"bHeight", value)) return false;
    if (value) SetButtonBounds(WithHeight(buttonBounds_, *value));
    return true;
}

void TForm1::ApplyTitle(ConfigReader& reader) {
    std::wstring title = reader.Text(L"Main", L"Titel", L"");
    ::SetWindowTextW(hwnd_, title.c_str());
    application_.SetTitle(title);
}

void TForm1::ApplyPlace(ConfigReader& reader) {
    int left = WithinLayout(reader.Integer(L"Position", L"wLeft", 0));
    int top = WithinLayout(reader.Integer(L"position", L"wTop", 0));
    ::SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool TForm1::ApplyControlPositions(ConfigReader& reader) {
    SIZE window = OuterSize();
    std::optional<int> value;
    if (!ReadLayoutValue(reader, L"position", L"dleft", value)) return false;
    if (value) {
        int left = LimitedStart(*value, window.cx, Width(listBounds_));
        SetListBounds(AtLeft(listBounds_, left));
    }
    if (!ReadLayoutValue(reader, L"position", L"dtop", value)) return false;
    if (value) {
        int top = LimitedStart(*value, window.cy, Height(listBounds_));
        SetListBounds(AtTop(listBounds_, top));
    }
    if (!ReadLayoutValue(reader, L"position", L"bleft", value)) return false;
    if (value) {
        int left = LimitedStart(*value, window.cx, Width(buttonBounds_));
        SetButtonBounds(AtLeft(buttonBounds_, left));
    }
    if (!ReadLayoutValue(reader, L"position", L"btop", value)) return false;
    if (value) {
        int top = LimitedStart(*value, window.cy, Height(buttonBounds_));
        SetButtonBounds(AtTop(buttonBounds_, top));
    }
    return true;
}

bool TForm1::ApplyFontAndColor(ConfigReader& reader, const wchar_t* section, ControlFont& font,
                               HWND control, const std::wstring& defaultColor) {
    std::wstring name = reader.TextOrFallback(section, L"Font", kDefaultFontName);
    ChangeFont(control, font, font.SetName(name));
    COLORREF color = 0;
    if (!reader.Color(section, L"Color", defaultColor, color)) return false;
    font.SetColor(color);
    ::InvalidateRect(control, nullptr, TRUE);
    return true;
}

void TForm1::ApplyFontSize(ConfigReader& reader, const wchar_t* key, ControlFont& font,
                           HWND control) {
    if (reader.Text(L"Size", key, L"8").empty()) return;
    int points = reader.Integer(L"Size", key, kDefaultFontPoints);
    if (points > kFontPointsLimit) points = kFontPointsLimit;
    if (points < -kFontPointsLimit) points = -kFontPointsLimit;
    ChangeFont(control, font, font.SetSize(points));
}

// Each entry is read with its key name as the default; a key present with an
// empty value gives the entry's own label.
void TForm1::ApplyEntryTexts(ConfigReader& reader) {
    struct Entry {
        const wchar_t* key;
        const wchar_t* emptyText;
    };
    static const Entry kEntries[] = {{L"ShutDown", L"Shutdown"},
                                     {L"Restart", L"Restart"},
                                     {L"LogOff", L"Log Off"},
                                     {L"Sleep", L"Sleep"}};
    for (int i = 0; i < 4; ++i) {
        std::wstring text = reader.Text(L"DropDownBox", kEntries[i].key, kEntries[i].key);
        SetEntryText(i, text.empty() ? kEntries[i].emptyText : text);
    }
}

// An index outside the list leaves it without a selection.
void TForm1::ApplyLastOption(ConfigReader& reader) {
    int index = LastOption(configPath_, LastOption::PerUserPath()).Read(reader.Integer(L"Save", L"LastOption", 0));
    ::SendMessageW(comboBox1_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void TForm1::ApplyButtonText(ConfigReader& reader) {
    std::wstring text = reader.TextOrFallback(L"Button", L"Text", kDefaultButtonText);
    ::SetWindowTextW(bitBtn1_, text.c_str());
    ::InvalidateRect(bitBtn1_, nullptr, TRUE);
}

bool TForm1::ApplyIcon(ConfigReader& reader) {
    std::wstring path = reader.Text(L"Main", L"Icon", L"");
    if (path.empty()) return true;
    std::wstring file = reader.LocateFile(path);
    auto load = [&file](int metricX, int metricY) {
        return UniqueIcon(static_cast<HICON>(
            ::LoadImageW(nullptr, file.c_str(), IMAGE_ICON, ::GetSystemMetrics(metricX),
                         ::GetSystemMetrics(metricY), LR_LOADFROMFILE)));
    };
    UniqueIcon big = load(SM_CXICON, SM_CYICON);
    UniqueIcon small = load(SM_CXSMICON, SM_CYSMICON);
    UniqueIcon forApplication = load(SM_CXICON, SM_CYICON);
    if (!big || !small || !forApplication) {
        reader.IconFailed(L"Main", L"Icon", path);
        return false;
    }
    ::SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big.Get()));
    ::SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.Get()));
    bigIcon_ = std::move(big);
    smallIcon_ = std::move(small);
    application_.SetIcon(std::move(forApplication));
    return true;
}

// The box carries the application's title, as every message of the program does.
void TForm1::ShowStartupProblem(const std::wstring& problem) {
    ::MessageBoxW(nullptr, problem.c_str(), application_.Title().c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace powerdusk
