/*
 * Saves a bar's settings as grouped XML values and applies them back. SaveSettings builds the
 * whole document with XmlWriter group by group (General, Items with its nested Font, Separator,
 * ToolTips), and only then looks up the application data folder to save into. Loading takes a
 * SettingsText, read here or on another thread, and ApplySettings walks the same groups with Enter
 * and Leave. Each Read helper changes a field only when its key is present, so a missing key keeps
 * the current value. The exported functions catch std::exception: a save then writes nothing, and
 * a load reports KeptAway.
 */
#include "persist/SettingsFile.h"

#include <shlwapi.h>
#include <cwchar>
#include <exception>
#include <string>

#include "model/TooltipSettings.h"
#include "persist/AtomicFileSave.h"
#include "persist/BarFilePaths.h"
#include "model/BarSettings.h"
#include "persist/SettingsText.h"
#include "persist/XmlWriter.h"

namespace {

// Limits applied when reading the tooltip group (as unsigned numbers, so a
// negative text reads as the limit).
constexpr UINT kMaxHoverTime = 1000;
constexpr UINT kMaxOpacity = 100;
constexpr UINT kMaxFadeSpeed = 10;

// Numbers as plain decimal text: signed types with a leading "-" when
// negative, unsigned types as their unsigned value.
void AddNumber(XmlWriter& writer, const wchar_t* name, int value) {
    writer.AddValue(std::to_wstring(value).c_str(), name);
}
// The long overload takes LOGFONTW's lfHeight and lfWeight (LONG), and the unsigned long one takes
// COLORREF values; without an exact match those calls would be ambiguous between the int and
// unsigned int overloads.
void AddNumber(XmlWriter& writer, const wchar_t* name, long value) {
    writer.AddValue(std::to_wstring(value).c_str(), name);
}
void AddNumber(XmlWriter& writer, const wchar_t* name, unsigned long value) {
    writer.AddValue(std::to_wstring(value).c_str(), name);
}
void AddNumber(XmlWriter& writer, const wchar_t* name, unsigned int value) {
    writer.AddValue(std::to_wstring(value).c_str(), name);
}

void WriteGeneral(XmlWriter& writer, const SettingsFileBar& bar) {
    const BarSettings& s = *bar.settings;
    AddNumber(writer, L"TitleBarMode", s.TitleBarMode);
    // CloseButtonMode is written only while TitleBarMode is 0, the same test ReadGeneral makes
    // before reading it back.
    if (s.TitleBarMode == 0) AddNumber(writer, L"CloseButtonMode", s.CloseButtonMode);
    writer.AddValue(s.TitleBarCaption, L"TitleBarCaption");
    // With no getFrameStyle callback set, the frame is written as 0.
    AddNumber(writer, L"WindowFrame", static_cast<UINT>(bar.getFrameStyle ? bar.getFrameStyle() : 0));
    AddNumber(writer, L"BGColor", s.BGColor);
    AddNumber(writer, L"HotTrackMode", s.HotTrackMode);
    AddNumber(writer, L"BGHotColor", s.BGHotColor);
    AddNumber(writer, L"ItemHotColor", s.ItemHotColor);
}

void WriteItems(XmlWriter& writer, const BarSettings& s) {
    AddNumber(writer, L"DataDisplay", s.GetDataDisplay());
    AddNumber(writer, L"ItemSize", s.ItemSize);
    AddNumber(writer, L"ItemFontColor", s.ItemFontColor);
    AddNumber(writer, L"ItemLock", s.ItemLock);
    AddNumber(writer, L"InternalLock", s.InternalLock);
    // Font is a child group of Items; if it cannot be begun, its keys are left out and a later
    // load keeps the current font.
    if (SUCCEEDED(writer.BeginElement(L"Font"))) {
        const LOGFONTW font = s.GetItemLogFont();
        writer.AddValue(font.lfFaceName, L"FontName");
        // lfCharSet is a BYTE, written as its number from 0 to 255.
        AddNumber(writer, L"FontSet", static_cast<UINT>(font.lfCharSet));
        AddNumber(writer, L"FontSize", font.lfHeight);
        AddNumber(writer, L"FontWeight", font.lfWeight);
        writer.EndElement();
    }
}

void WriteSeparator(XmlWriter& writer, const BarSettings& s) {
    AddNumber(writer, L"LineStyle", s.LineStyle);
    AddNumber(writer, L"LineThickness", s.LineThickness);
    AddNumber(writer, L"LineWidth", s.LineWidth);
    AddNumber(writer, L"LineColor", s.LineColor);
}

void WriteToolTips(XmlWriter& writer, const TooltipSettings& t) {
    AddNumber(writer, L"Enabled", t.Enabled);
    // Tooltip colours are held as ARGB and written as COLORREF; ReadToolTips hands them back
    // through the Set*Color setters.
    AddNumber(writer, L"FrameColor", ArgbToColorref(t.FrameColor));
    AddNumber(writer, L"FillColor", ArgbToColorref(t.FillColor));
    AddNumber(writer, L"TextColor", ArgbToColorref(t.TextColor));
    AddNumber(writer, L"RoundRect", t.RoundRect);
    AddNumber(writer, L"FramedRect", t.FramedRect);
    AddNumber(writer, L"HoverTime", t.HoverTime);
    AddNumber(writer, L"Opacity", t.Opacity);
    AddNumber(writer, L"FadeSpeed", t.FadeSpeed);
}

// A group whose element cannot be begun is skipped and the rest are still written; a failed root
// element writes nothing at all.
void SaveSettings(const SettingsFileBar& bar) {
    XmlWriter writer;
    if (FAILED(writer.BeginElement(L"Settings"))) return;
    if (SUCCEEDED(writer.BeginElement(L"General"))) {
        WriteGeneral(writer, bar);
        writer.EndElement();
    }
    if (SUCCEEDED(writer.BeginElement(L"Items"))) {
        WriteItems(writer, *bar.settings);
        writer.EndElement();
    }
    if (SUCCEEDED(writer.BeginElement(L"Separator"))) {
        WriteSeparator(writer, *bar.settings);
        writer.EndElement();
    }
    if (SUCCEEDED(writer.BeginElement(L"ToolTips"))) {
        WriteToolTips(writer, *bar.tooltip);
        writer.EndElement();
    }
    // The folder is looked up only after the document is built. An empty path drops the document,
    // and EnsureNavitrelFolder runs before Save so the target folder exists.
    const std::wstring appData = AppDataFolderPath(bar.window);
    if (appData.empty()) return;  // nowhere to save
    EnsureNavitrelFolder(appData);
    writer.Save(SettingsFilePath(appData).c_str());
}

// Reads one key as a number (_wtoi: leading spaces skipped, stops at the
// first non-digit, no digits read as 0); false, value untouched, when the key
// is missing.
template <class T>
bool ReadNumber(SettingsText& reader, const wchar_t* name, T& value) {
    std::wstring text;
    if (FAILED(reader.ReadValue(text, name))) return false;
    // For an unsigned field a negative text wraps: "-5" becomes 4294967291 as a UINT, which the
    // tooltip limits then clamp.
    value = static_cast<T>(::_wtoi(text.c_str()));
    return true;
}

// A bar colour: read as an unsigned number, so the default colour, written
// as CLR_DEFAULT (4278190080), comes back as itself; other texts read as
// ReadNumber reads them.
bool ReadColour(SettingsText& reader, const wchar_t* name, COLORREF& value) {
    std::wstring text;
    if (FAILED(reader.ReadValue(text, name))) return false;
    const wchar_t* digits = text.c_str();
    while (*digits == L' ' || *digits == L'\t') ++digits;
    // CLR_DEFAULT is above INT_MAX, which _wtoi cannot return, so unsigned text goes through
    // wcstoul: "4278190080" gives 0xFF000000. Text starting with "-" still goes through _wtoi, so
    // "-1" gives 0xFFFFFFFF.
    value = *digits == L'-' ? static_cast<COLORREF>(::_wtoi(digits)) : static_cast<COLORREF>(std::wcstoul(digits, nullptr, 10));
    return true;
}

// Works as ReadNumber does, but through _wtol, for the font's LONG members.
template <class T>
bool ReadLong(SettingsText& reader, const wchar_t* name, T& value) {
    std::wstring text;
    if (FAILED(reader.ReadValue(text, name))) return false;
    value = static_cast<T>(::_wtol(text.c_str()));
    return true;
}

void ReadGeneral(SettingsText& reader, const SettingsFileBar& bar) {
    BarSettings& s = *bar.settings;
    ReadNumber(reader, L"TitleBarMode", s.TitleBarMode);
    // TitleBarMode is read first because it decides whether CloseButtonMode is stored. The close
    // button is then set from CloseButtonMode, with store TRUE; when the key is missing, the
    // current value is used.
    if (s.TitleBarMode == 0) {
        ReadNumber(reader, L"CloseButtonMode", s.CloseButtonMode);
        if (bar.showCloseButton) bar.showCloseButton(s.CloseButtonMode, TRUE);
    }
    std::wstring caption;
    if (SUCCEEDED(reader.ReadValue(caption, L"TitleBarCaption"))) s.SetTitleBarCaption(caption.c_str());
    int frame = 0;
    // The frame goes to setFrameStyle only when its key is present; it is not held in BarSettings.
    if (ReadNumber(reader, L"WindowFrame", frame) && bar.setFrameStyle) bar.setFrameStyle(frame);
    ReadColour(reader, L"BGColor", s.BGColor);
    ReadNumber(reader, L"HotTrackMode", s.HotTrackMode);
    ReadColour(reader, L"BGHotColor", s.BGHotColor);
    ReadColour(reader, L"ItemHotColor", s.ItemHotColor);
}

// Only the four stored members; all others of the new font are 0.
void ReadFont(SettingsText& reader, BarSettings& s) {
    // The font is built afresh, so a missing FontSize gives lfHeight 0 rather than the current
    // size.
    LOGFONTW font{};
    std::wstring name;
    if (SUCCEEDED(reader.ReadValue(name, L"FontName"))) {
        // Face names longer than LF_FACESIZE - 1 (31) characters are cut, and the last slot always
        // holds the terminator.
        std::wcsncpy(font.lfFaceName, name.c_str(), LF_FACESIZE - 1);
        font.lfFaceName[LF_FACESIZE - 1] = L'\0';
    }
    int charSet = 0;
    // Read through an int and cut to a BYTE: "300" becomes 44.
    if (ReadNumber(reader, L"FontSet", charSet)) font.lfCharSet = static_cast<BYTE>(charSet);
    ReadLong(reader, L"FontSize", font.lfHeight);
    ReadLong(reader, L"FontWeight", font.lfWeight);
    s.SetItemFont(font);
}

void ReadItems(SettingsText& reader, BarSettings& s) {
    UINT display = 0;
    if (ReadNumber(reader, L"DataDisplay", display)) s.SetDataDisplay(display);
    ReadNumber(reader, L"ItemSize", s.ItemSize);
    ReadColour(reader, L"ItemFontColor", s.ItemFontColor);
    ReadNumber(reader, L"ItemLock", s.ItemLock);
    ReadNumber(reader, L"InternalLock", s.InternalLock);
    // The font is replaced only when the Font group exists; without it, the current font stays.
    if (SUCCEEDED(reader.Enter(L"Font"))) {
        ReadFont(reader, s);
        reader.Leave();
    }
}

void ReadSeparator(SettingsText& reader, BarSettings& s) {
    ReadNumber(reader, L"LineStyle", s.LineStyle);
    ReadNumber(reader, L"LineThickness", s.LineThickness);
    ReadNumber(reader, L"LineWidth", s.LineWidth);
    ReadColour(reader, L"LineColor", s.LineColor);
}

void ReadToolTips(SettingsText& reader, TooltipSettings& t) {
    ReadNumber(reader, L"Enabled", t.Enabled);
    // One local serves all three colours. Each setter runs only when its own key was read, so a
    // missing key never passes on the previous colour.
    COLORREF color = 0;
    if (ReadNumber(reader, L"FrameColor", color)) t.SetFrameColor(color);
    if (ReadNumber(reader, L"FillColor", color)) t.SetFillColor(color);
    if (ReadNumber(reader, L"TextColor", color)) t.SetTextColor(color);
    ReadNumber(reader, L"RoundRect", t.RoundRect);
    ReadNumber(reader, L"FramedRect", t.FramedRect);
    // Values out of range are clamped after reading: HoverTime "5000" becomes 1000, and "-1" reads
    // as 4294967295 and also becomes 1000.
    if (ReadNumber(reader, L"HoverTime", t.HoverTime) && t.HoverTime > kMaxHoverTime) t.HoverTime = kMaxHoverTime;
    if (ReadNumber(reader, L"Opacity", t.Opacity) && t.Opacity > kMaxOpacity) t.Opacity = kMaxOpacity;
    if (ReadNumber(reader, L"FadeSpeed", t.FadeSpeed) && t.FadeSpeed > kMaxFadeSpeed) t.FadeSpeed = kMaxFadeSpeed;
}

BarFileState ApplySettings(SettingsText& reader, const SettingsFileBar& bar) {
    // A read that is not Read (Absent, Unopened, set aside or KeptAway) applies nothing, and its
    // state is passed on unchanged.
    if (reader.State() != BarFileState::Read) return reader.State();
    // Each group is optional and independent of the others: a missing group leaves its fields as
    // they were.
    if (SUCCEEDED(reader.Enter(L"General"))) {
        ReadGeneral(reader, bar);
        reader.Leave();
    }
    if (SUCCEEDED(reader.Enter(L"Items"))) {
        ReadItems(reader, *bar.settings);
        reader.Leave();
    }
    if (SUCCEEDED(reader.Enter(L"Separator"))) {
        ReadSeparator(reader, *bar.settings);
        reader.Leave();
    }
    if (SUCCEEDED(reader.Enter(L"ToolTips"))) {
        ReadToolTips(reader, *bar.tooltip);
        reader.Leave();
    }
    return BarFileState::Read;
}

}  // namespace

void SaveSettingsFile(const SettingsFileBar& bar) noexcept {
    // Without both settings records there is nothing to write.
    if (!bar.settings || !bar.tooltip) return;
    try {
        SaveSettings(bar);
    } catch (const std::exception&) {
        // No XML DOM, or memory ran out: the old file stays as it was.
    }
}

BarFileState LoadSettingsFile(const SettingsFileBar& bar) noexcept {
    if (!bar.settings || !bar.tooltip) return BarFileState::Absent;
    try {
        // The file is read on the calling thread; ApplySettingsText then applies what it holds.
        SettingsText text = SettingsText::Read(AppDataFolderPath(bar.window));
        return ApplySettingsText(text, bar);
    } catch (const std::exception&) {
        // Memory ran out: the file, perhaps not read whole, is not written.
        return BarFileState::KeptAway;
    }
}

BarFileState ApplySettingsText(SettingsText& text, const SettingsFileBar& bar) noexcept {
    if (!bar.settings || !bar.tooltip) return BarFileState::Absent;
    try {
        return ApplySettings(text, bar);
    } catch (const std::exception&) {
        // Memory ran out: what was applied so far stays, and the file is not
        // written.
        return BarFileState::KeptAway;
    }
}

bool MayWriteSettingsFile(HWND barWindow, BarFileState state, bool changed) noexcept {
    try {
        const std::wstring appData = AppDataFolderPath(barWindow);
        // An empty application data path or an exception means no write; otherwise MayWriteBarFile
        // decides from state, changed and the file's path.
        return !appData.empty() && MayWriteBarFile(state, changed, SettingsFilePath(appData));
    } catch (const std::exception&) {
        return false;
    }
}
