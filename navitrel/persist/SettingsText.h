// The settings file as one read found it: how the read went, and the text of
// every element by its path below "Settings" ("General/TitleBarMode",
// "Items/Font/FontName"). It is walked as XmlReader walks the file (Enter,
// Leave, ReadValue), so the file can be read on any thread and what it holds
// applied on the bar's.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "persist/UnreadableFile.h"

class XmlReader;

class SettingsText {
public:
    // Reads the settings file in appData's folder as a bar's load does: the
    // leftovers of a save killed half-way go first; a file held by another
    // program is waited for briefly, then left alone (Unopened); one that is
    // no settings file is set aside (SetAside, or KeptAway when that failed
    // too). Absent when there is no such file or folder.
    static SettingsText Read(const std::wstring& appData) noexcept;
    // A read that did not come to the file (Unopened): nothing is applied and
    // the file is not written.
    static SettingsText Unread() noexcept;

    BarFileState State() const noexcept { return state_; }

    // Moves the cursor into its child group name; E_FAIL when there is none.
    HRESULT Enter(const wchar_t* name);
    // Moves the cursor back to the parent group; E_FAIL at the top.
    HRESULT Leave();
    // The text of the cursor's child element name; out is written only on S_OK.
    HRESULT ReadValue(std::wstring& out, const wchar_t* name) const;

private:
    // Takes the reader's child elements (and theirs) under prefix.
    void Take(XmlReader& reader, const std::wstring& prefix, int depth);
    const std::wstring* Find(const std::wstring& path) const noexcept;

    BarFileState state_ = BarFileState::Absent;
    std::vector<std::pair<std::wstring, std::wstring>> values_;  // path, text
    std::wstring cursor_;  // "" or the group's path with a trailing "/"
};
