/*
 * Keeps one control's font description and the GDI font built from it. Each change of face or size
 * builds a new font and hands back the old one, so the control can switch to the new font before
 * the old one is deleted.
 */
#include "ControlFont.h"

#include <cwchar>

namespace powerdusk {
namespace {

const wchar_t kDesignedFace[] = L"Arial";
const int kDesignedPoints = 8;
const int kPointsPerInch = 72;

}  // namespace

ControlFont::ControlFont()
    : name_(kDesignedFace), points_(kDesignedPoints), color_(::GetSysColor(COLOR_WINDOWTEXT)) {
    Rebuild();
}

int ControlFont::HeightForPoints(int points) {
    WindowDc screen(nullptr);
    // The height is negative so that GDI matches the character height rather than the cell: 8
    // points at 96 dots per inch gives -MulDiv(8, 96, 72) = -11.
    return -::MulDiv(points, ::GetDeviceCaps(screen.Get(), LOGPIXELSY), kPointsPerInch);
}

int ControlFont::CharacterHeight() const {
    WindowDc screen(nullptr);
    SelectScope select(screen.Get(), font_.Get());
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(screen.Get(), &metrics);
    return metrics.tmHeight;
}

UniqueFont ControlFont::SetName(const std::wstring& name) {
    if (name == name_) return UniqueFont();
    name_ = name;
    return Rebuild();
}

UniqueFont ControlFont::SetSize(int points) {
    if (points == points_) return UniqueFont();
    points_ = points;
    return Rebuild();
}

UniqueFont ControlFont::Rebuild() {
    LOGFONTW description{};
    description.lfHeight = HeightForPoints(points_);
    description.lfWeight = FW_NORMAL;
    description.lfCharSet = DEFAULT_CHARSET;
    description.lfOutPrecision = OUT_DEFAULT_PRECIS;
    description.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    description.lfQuality = DEFAULT_QUALITY;
    description.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    // Face names longer than the field are cut (at most LF_FACESIZE - 1 characters).
    std::wcsncpy(description.lfFaceName, name_.c_str(), LF_FACESIZE - 1);
    // The old font leaves font_ before Reset, so Reset does not delete it while a control may
    // still be using it.
    UniqueFont previous(font_.Release());
    font_.Reset(::CreateFontIndirectW(&description));
    return previous;
}

}  // namespace powerdusk
