// The font of one control: face name, size in points and text colour.
#pragma once

#include <windows.h>

#include <string>

#include "HandleOwners.h"

namespace powerdusk {

class ControlFont {
public:
    // The designed font: "Arial", 8 points, the system's window-text colour.
    ControlFont();

    // Each returns the font that was in use while the control still holds it, or an
    // empty owner when nothing changed. Give the control the new Handle() and then
    // let the returned owner go.
    [[nodiscard]] UniqueFont SetName(const std::wstring& name);
    [[nodiscard]] UniqueFont SetSize(int points);

    void SetColor(COLORREF color) noexcept { color_ = color; }
    COLORREF Color() const noexcept { return color_; }
    const std::wstring& Name() const noexcept { return name_; }
    int Size() const noexcept { return points_; }
    HFONT Handle() const noexcept { return font_.Get(); }

    // Height of the font's characters (ascent and descent) on the screen.
    int CharacterHeight() const;

    // The LOGFONT height of a font of that many points on the screen.
    static int HeightForPoints(int points);

private:
    UniqueFont Rebuild();

    std::wstring name_;
    int points_;
    COLORREF color_;
    UniqueFont font_;
};

}  // namespace powerdusk
