// Entry kinds, told by a row's text (letter case ignored).
#pragma once

#include <windows.h>
#include <cstddef>

extern const wchar_t kSeparatorText[];  // L"SEPARATOR"
extern const wchar_t kSpacerText[];     // L"RailstripSpacerItem"

// Row texts are read into buffers of this many characters.
constexpr int kRowTextChars = MAX_PATH;

enum class ItemKind { Shortcut, Separator, Spacer };

ItemKind ItemKindOfText(const wchar_t* rowText) noexcept;

// The row text a shortcut named name gets: the name cut to 259 characters;
// a name that reads as a marker text gets a trailing space so it stays a
// shortcut's text. out must hold kRowTextChars characters.
void MakeShortcutRowText(const wchar_t* name, wchar_t (&out)[kRowTextChars]) noexcept;
