// "config.ini": the launcher's settings file, read and written with the system's
// INI functions (section and key names match without regard to case).
#pragma once

#include <string>

namespace powerdusk {

class ConfigFile {
public:
    // Texts read from the file are cut to this many characters (at most 259 used).
    static constexpr unsigned kTextCapacity = 260;

    // The file at a full path. The INI functions look a bare name up in the
    // Windows folder, so a full path is always given.
    explicit ConfigFile(std::wstring path) : path_(std::move(path)) {}

    // "config.ini" in the folder of the program at programPath.
    static std::wstring PathBesideProgram(const std::wstring& programPath);

    const std::wstring& Path() const noexcept { return path_; }

    // A file named by a setting. A relative name is looked up beside config.ini
    // first: when a file of that name is there, its full path is returned. Any
    // other name is returned as written, so the system looks a relative one up
    // from the current directory.
    std::wstring LocateFile(const std::wstring& name) const;

    // The key's text, or fallback when the key is absent. A key present with an
    // empty value reads as an empty text.
    std::wstring ReadString(const wchar_t* section, const wchar_t* key,
                            const wchar_t* fallback) const;

    // The key read as an integer; fallback when it is absent or not a whole number.
    int ReadInteger(const wchar_t* section, const wchar_t* key, int fallback) const;

    bool WriteString(const wchar_t* section, const wchar_t* key, const std::wstring& value) const;

private:
    std::wstring path_;
};

}  // namespace powerdusk
