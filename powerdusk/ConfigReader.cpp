/*
 * Turns raw config.ini texts into checked values for start-up: numbers, texts with fallbacks and
 * colours, each read through the ConfigFile given at construction. When a value fails its check,
 * Report composes a message naming the key, its section and the file, and the method returns false
 * so the caller can stop. Picture and icon load failures are also worded here.
 */
#include "ConfigReader.h"

#include "TextConversions.h"

namespace powerdusk {
namespace {

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

}  // namespace

// Each report replaces the one before, so Problem() holds only the most recent failure.
void ConfigReader::Report(const wchar_t* section, const wchar_t* key, const std::wstring& what) {
    problem_ = L"The setting " + Quoted(key) + L" in section [" + section + L"] of " +
               file_.Path() + L" cannot be used:\n" + what;
}

bool ConfigReader::TextThenInteger(const wchar_t* section, const wchar_t* key,
                                   std::optional<int>& value) {
    // Cleared first so that an absent key never leaves a value from an earlier call.
    value.reset();
    std::wstring text = file_.ReadString(section, key, L"");
    // An absent key and one written as "Key=" both read as empty and count as no value, not as an
    // error.
    if (text.empty()) return true;
    int number = 0;
    if (!ParseStrictInteger(text, number)) {
        Report(section, key, Quoted(text) + L" is not a whole number.");
        return false;
    }
    value = number;
    return true;
}

int ConfigReader::Integer(const wchar_t* section, const wchar_t* key, int fallback) const {
    return file_.ReadInteger(section, key, fallback);
}

std::wstring ConfigReader::Text(const wchar_t* section, const wchar_t* key,
                                const wchar_t* fallback) const {
    return file_.ReadString(section, key, fallback);
}

std::wstring ConfigReader::TextOrFallback(const wchar_t* section, const wchar_t* key,
                                          const std::wstring& fallback) const {
    // Handing fallback to ReadString covers an absent key, and the empty test covers a key present
    // with no value: "Back=" with fallback "#C0C0C0" gives "#C0C0C0".
    std::wstring text = file_.ReadString(section, key, fallback.c_str());
    return text.empty() ? fallback : text;
}

bool ConfigReader::Color(const wchar_t* section, const wchar_t* key,
                         const std::wstring& fallbackText, COLORREF& color) {
    std::wstring text = TextOrFallback(section, key, fallbackText);
    if (!HtmlToColor(text, color)) {
        Report(section, key,
               Quoted(text) + L" is not a colour. Write a colour as # followed by two "
                              L"hexadecimal digits each for red, green and blue, "
                              L"for example #FF0000.");
        return false;
    }
    return true;
}

void ConfigReader::PictureFailed(const wchar_t* section, const wchar_t* key,
                                 const std::wstring& path, Picture::LoadResult result) {
    switch (result) {
    case Picture::LoadResult::UnknownFormat:
        Report(section, key,
               L"the picture file " + Quoted(path) +
                   L" is not of a known kind. Pictures can be bitmaps (.bmp), icons (.ico), "
                   L"metafiles (.wmf, .emf) or JPEG images (.jpg, .jpeg).");
        break;
    case Picture::LoadResult::CannotOpen:
        Report(section, key, L"the picture file " + Quoted(path) + L" cannot be opened.");
        break;
    // Reached for NotAPicture, where the file opened but held no picture the system could load.
    default:
        Report(section, key, L"the file " + Quoted(path) + L" does not hold a picture.");
        break;
    }
}

void ConfigReader::IconFailed(const wchar_t* section, const wchar_t* key,
                              const std::wstring& path) {
    Report(section, key, L"the icon file " + Quoted(path) + L" cannot be loaded.");
}

}  // namespace powerdusk
