/*
 * Tells marker rows from shortcut rows by their text, and builds a shortcut's row text so that no
 * name can read as a marker.
 */
#include "model/ItemKind.h"

#include <cwchar>

const wchar_t kSeparatorText[] = L"SEPARATOR";
const wchar_t kSpacerText[] = L"RailstripSpacerItem";

ItemKind ItemKindOfText(const wchar_t* rowText) noexcept {
    if (!rowText) return ItemKind::Shortcut;
    if (::lstrcmpiW(rowText, kSeparatorText) == 0) return ItemKind::Separator;
    if (::lstrcmpiW(rowText, kSpacerText) == 0) return ItemKind::Spacer;
    return ItemKind::Shortcut;
}

void MakeShortcutRowText(const wchar_t* name, wchar_t (&out)[kRowTextChars]) noexcept {
    size_t length = name ? std::wcslen(name) : 0;
    // A 300-character name keeps 259 characters, and the terminator goes at index 259.
    if (length > kRowTextChars - 1) length = kRowTextChars - 1;
    std::wmemcpy(out, name ? name : L"", length);
    out[length] = L'\0';
    // The marker texts are short, so there is always room for the space.
    if (ItemKindOfText(out) != ItemKind::Shortcut) {
        // For example, "separator" becomes "separator ", which lstrcmpiW no longer finds equal to
        // the marker.
        out[length] = L' ';
        out[length + 1] = L'\0';
    }
}
