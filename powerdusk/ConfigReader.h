// The read rules of the start-up settings, over config.ini. A value that cannot be
// used leaves a message for the user in Problem() naming the key, its section and
// what is wrong.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "ConfigFile.h"
#include "Picture.h"

namespace powerdusk {

class ConfigReader {
public:
    explicit ConfigReader(const ConfigFile& file) : file_(file) {}

    // Text, then a whole number: an absent or empty key gives no value; any other
    // text must be a whole number, else false.
    bool TextThenInteger(const wchar_t* section, const wchar_t* key, std::optional<int>& value);

    // A whole number with a fallback for an absent or unusable value.
    int Integer(const wchar_t* section, const wchar_t* key, int fallback) const;

    // The key's text; fallback when the key is absent.
    std::wstring Text(const wchar_t* section, const wchar_t* key, const wchar_t* fallback) const;

    // The key's text; fallback when the key is absent or empty.
    std::wstring TextOrFallback(const wchar_t* section, const wchar_t* key,
                                const std::wstring& fallback) const;

    // A file named by a setting, looked up beside config.ini first (see ConfigFile).
    std::wstring LocateFile(const std::wstring& name) const { return file_.LocateFile(name); }

    // A "#RRGGBB" colour; fallbackText when the key is absent or empty. False when
    // the text is not a colour.
    bool Color(const wchar_t* section, const wchar_t* key, const std::wstring& fallbackText,
               COLORREF& color);

    // Records why the picture or icon named by a key could not be used.
    void PictureFailed(const wchar_t* section, const wchar_t* key, const std::wstring& path,
                       Picture::LoadResult result);
    void IconFailed(const wchar_t* section, const wchar_t* key, const std::wstring& path);

    const std::wstring& Problem() const noexcept { return problem_; }

private:
    void Report(const wchar_t* section, const wchar_t* key, const std::wstring& what);

    const ConfigFile& file_;
    std::wstring problem_;
};

}  // namespace powerdusk
