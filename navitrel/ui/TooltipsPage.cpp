/*
 * Binds the Tooltips page's controls to the bar's tooltip settings, which it holds by reference
 * and changes on every user edit. OnInitDialog fills the controls while fillingControls_ is set,
 * so edit notifications raised during filling store nothing. After that, each handler re-reads a
 * whole group of controls and stores the whole group, whichever control in it changed. The groups
 * are the three switches, the two numbers and the three colours.
 */
#include "ui/TooltipsPage.h"

#include "model/BarSettings.h"
#include "model/TooltipSettings.h"
#include "resources/options_ids.h"
#include "ui/ColorPickerNotify.h"
#include "ui/OptionsBar.h"

TooltipsPage::TooltipsPage(OptionsBar& bar, UINT titleId) noexcept
    : OptionsPage(IDD_OPTIONS_TOOLTIPS, titleId),
      tooltip_(bar.TooltipOptions()),
      systemWindowText_(::GetSysColor(COLOR_WINDOWTEXT)),
      systemWindow_(::GetSysColor(COLOR_WINDOW)) {}

// The button shows the stored ARGB colour converted to a COLORREF and offers systemColor as its
// default.
void TooltipsPage::SetUpColorButton(ColorPickerButton& button, int id, DWORD argb, COLORREF systemColor) {
    button.Attach(Item(id));
    button.SetColor(ArgbToColorref(argb));
    button.SetDefaultColor(systemColor);
    button.SetDefaultText(LoadText(IDS_DEFAULT_THEME_COLOR).c_str());
    button.SetCustomText(LoadText(IDS_CUSTOM_COLOR).c_str());
}

BOOL TooltipsPage::OnInitDialog() {
    fillingControls_ = true;
    // The system colours are read again here, so the defaults are the ones in force when the page
    // opens rather than when it was constructed.
    systemWindowText_ = ::GetSysColor(COLOR_WINDOWTEXT);
    systemWindow_ = ::GetSysColor(COLOR_WINDOW);

    SetUpColorButton(frameColor_, IDC_TOOLTIPS_FRAME_COLOR, tooltip_.FrameColor, systemWindowText_);
    SetUpColorButton(fillColor_, IDC_TOOLTIPS_FILL_COLOR, tooltip_.FillColor, systemWindow_);
    SetUpColorButton(textColor_, IDC_TOOLTIPS_TEXT_COLOR, tooltip_.TextColor, systemWindowText_);

    Check(IDC_TOOLTIPS_ENABLED, tooltip_.Enabled != 0);
    Check(IDC_TOOLTIPS_ROUND, tooltip_.RoundRect != 0);
    Check(IDC_TOOLTIPS_FRAMED, tooltip_.FramedRect != 0);

    // Both numbers are read before either edit is filled.
    const UINT hoverTime = tooltip_.HoverTime;
    const UINT opacity = tooltip_.Opacity;
    ::SetDlgItemInt(Hwnd(), IDC_TOOLTIPS_HOVER, hoverTime, FALSE);
    // UDM_SETRANGE takes the upper limit in the low word and the lower limit in the high word, so
    // the hover spin runs 0 to 1000 and the opacity spin 0 to 100.
    hoverSpin_ = Item(IDC_TOOLTIPS_HOVER_SPIN);
    ::SendMessageW(hoverSpin_, UDM_SETRANGE, 0, MAKELPARAM(kMaxHoverTime, 0));
    ::SendMessageW(hoverSpin_, UDM_SETPOS, 0, MAKELPARAM(hoverTime, 0));

    ::SetDlgItemInt(Hwnd(), IDC_TOOLTIPS_OPACITY, opacity, FALSE);
    opacitySpin_ = Item(IDC_TOOLTIPS_OPACITY_SPIN);
    ::SendMessageW(opacitySpin_, UDM_SETRANGE, 0, MAKELPARAM(kMaxOpacity, 0));
    ::SendMessageW(opacitySpin_, UDM_SETPOS, 0, MAKELPARAM(opacity, 0));
    // The up-down controls may have rewritten their edits with a value held to
    // their range: the edits show what is stored.
    ::SetDlgItemInt(Hwnd(), IDC_TOOLTIPS_HOVER, hoverTime, FALSE);
    ::SetDlgItemInt(Hwnd(), IDC_TOOLTIPS_OPACITY, opacity, FALSE);

    fadeBar_ = Item(IDC_TOOLTIPS_FADE);
    ::SendMessageW(fadeBar_, TBM_SETRANGE, TRUE, MAKELPARAM(0, kMaxFadeSpeed));
    ::SendMessageW(fadeBar_, TBM_SETTICFREQ, 1, 0);
    ::SendMessageW(fadeBar_, TBM_SETPOS, TRUE, static_cast<LPARAM>(tooltip_.FadeSpeed));
    fillingControls_ = false;
    return TRUE;
}

// The notification code is not checked, so any command from these controls, including an edit's
// focus changes, makes its group be read and stored again.
bool TooltipsPage::OnCommand(int id, int, HWND) {
    switch (id) {
    case IDC_TOOLTIPS_ENABLED:
    case IDC_TOOLTIPS_ROUND:
    case IDC_TOOLTIPS_FRAMED:
        OnSwitches();
        return true;
    case IDC_TOOLTIPS_HOVER:
    case IDC_TOOLTIPS_OPACITY:
        OnNumbers();
        return true;
    default:
        return false;
    }
}

bool TooltipsPage::OnNotify(const NMHDR& header) {
    if (header.code != CPKN_COLORCHANGED) return false;
    switch (header.idFrom) {
    case IDC_TOOLTIPS_FRAME_COLOR:
    case IDC_TOOLTIPS_FILL_COLOR:
    case IDC_TOOLTIPS_TEXT_COLOR:
        OnColorChanged();
        return true;
    default:
        return false;
    }
}

bool TooltipsPage::OnHScroll(HWND control) {
    if (control != fadeBar_) return false;
    OnFadeSpeed();
    return true;
}

void TooltipsPage::OnSwitches() noexcept {
    tooltip_.Enabled = IsChecked(IDC_TOOLTIPS_ENABLED) ? 1 : 0;
    tooltip_.RoundRect = IsChecked(IDC_TOOLTIPS_ROUND) ? 1 : 0;
    tooltip_.FramedRect = IsChecked(IDC_TOOLTIPS_FRAMED) ? 1 : 0;
}

void TooltipsPage::OnNumbers() noexcept {
    if (fillingControls_) return;
    // An empty or unreadable field reads as 0; the edits keep what was typed.
    const UINT hoverTime = ::GetDlgItemInt(Hwnd(), IDC_TOOLTIPS_HOVER, nullptr, FALSE);
    const UINT opacity = ::GetDlgItemInt(Hwnd(), IDC_TOOLTIPS_OPACITY, nullptr, FALSE);
    // Typed values above the maximum are stored as the maximum: typing 2500 for hover stores 1000
    // while the edit still shows 2500. Each change to one number also re-stores the other from its
    // own edit.
    tooltip_.HoverTime = hoverTime > kMaxHoverTime ? kMaxHoverTime : hoverTime;
    tooltip_.Opacity = opacity > kMaxOpacity ? kMaxOpacity : opacity;
}

void TooltipsPage::OnFadeSpeed() noexcept {
    const UINT speed = static_cast<UINT>(::SendMessageW(fadeBar_, TBM_GETPOS, 0, 0));
    // The trackbar's range is 0 to kMaxFadeSpeed, and this check keeps the stored speed within it
    // whatever the control returns.
    tooltip_.FadeSpeed = speed > kMaxFadeSpeed ? kMaxFadeSpeed : speed;
}

void TooltipsPage::OnColorChanged() noexcept {
    // Each button's effective colour is stored, so all three colours are written again when any
    // one of them changes.
    tooltip_.SetFrameColor(frameColor_.EffectiveColor());
    tooltip_.SetFillColor(fillColor_.EffectiveColor());
    tooltip_.SetTextColor(textColor_.EffectiveColor());
}
