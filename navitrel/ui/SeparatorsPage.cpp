/*
 * Shows the bar's separator settings in the page's controls and writes each change straight into
 * the bar's settings. The bar then repaints, or, for thickness, lays itself out again.
 * OnInitDialog fills the style list, the colour button and the two trackbars from the settings.
 * The command, notify and scroll overrides each pick out their own controls and return false for
 * the rest, so those go back to the base page.
 */
#include "ui/SeparatorsPage.h"

#include "model/BarSettings.h"
#include "resources/options_ids.h"
#include "ui/ColorPickerNotify.h"
#include "ui/OptionsBar.h"

SeparatorsPage::SeparatorsPage(OptionsBar& bar, UINT titleId) noexcept
    : OptionsPage(IDD_OPTIONS_SEPARATORS, titleId), bar_(bar), systemWindowText_(::GetSysColor(COLOR_WINDOWTEXT)) {}

// The colour button's default is the settings' default line colour, which replaces the system text
// colour taken in the constructor.
BOOL SeparatorsPage::OnInitDialog() {
    BarSettings& s = bar_.Settings();
    systemWindowText_ = s.DefaultColors().line;

    styleList_ = Item(IDC_SEPARATORS_STYLE);
    // A list position is the stored LineStyle number, so the style strings are added in the order
    // of their IDs, solid first.
    for (UINT id = IDS_LINE_SOLID; id <= IDS_LINE_DASHDOTDOT; ++id) {
        const std::wstring text = LoadText(id);
        ::SendMessageW(styleList_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    ::SendMessageW(styleList_, CB_SETCURSEL, static_cast<WPARAM>(s.LineStyle), 0);

    lineColor_.Attach(Item(IDC_SEPARATORS_COLOR));
    lineColor_.SetColor(s.LineColor);
    lineColor_.SetDefaultColor(systemWindowText_);
    lineColor_.SetDefaultText(LoadText(IDS_DEFAULT_THEME_COLOR).c_str());
    lineColor_.SetCustomText(LoadText(IDS_CUSTOM_COLOR).c_str());

    // Out-of-range values from a hand-edited file put the thumb at the nearest
    // end; the stored values stay until the thumb is moved.
    HWND thickness = Item(IDC_SEPARATORS_THICKNESS);
    ::SendMessageW(thickness, TBM_SETRANGE, TRUE, MAKELPARAM(kMinThickness, kMaxThickness));
    ::SendMessageW(thickness, TBM_SETTICFREQ, 1, 0);
    ::SendMessageW(thickness, TBM_SETPOS, TRUE, static_cast<LPARAM>(s.LineThickness));
    ShowNumber(IDC_SEPARATORS_THICKNESS_LABEL, static_cast<int>(s.LineThickness));

    // Width runs from 0 to kMaxWidth with a tick every kWidthTick positions, so 0 to 100 with
    // ticks at 0, 10, 20 and so on up to 100.
    HWND width = Item(IDC_SEPARATORS_WIDTH);
    ::SendMessageW(width, TBM_SETRANGE, TRUE, MAKELPARAM(0, kMaxWidth));
    ::SendMessageW(width, TBM_SETTICFREQ, kWidthTick, 0);
    ::SendMessageW(width, TBM_SETPOS, TRUE, static_cast<LPARAM>(s.LineWidth));
    ShowNumber(IDC_SEPARATORS_WIDTH_LABEL, static_cast<int>(s.LineWidth), true);
    return TRUE;
}

bool SeparatorsPage::OnCommand(int id, int code, HWND) {
    if (id != IDC_SEPARATORS_STYLE || code != CBN_SELCHANGE) return false;
    OnLineStyle();
    return true;
}

bool SeparatorsPage::OnNotify(const NMHDR& header) {
    if (header.code != CPKN_COLORCHANGED || header.idFrom != IDC_SEPARATORS_COLOR) return false;
    OnLineColor();
    return true;
}

bool SeparatorsPage::OnHScroll(HWND control) {
    switch (::GetDlgCtrlID(control)) {
    case IDC_SEPARATORS_THICKNESS:
        OnThickness();
        return true;
    case IDC_SEPARATORS_WIDTH:
        OnWidth();
        return true;
    default:
        return false;
    }
}

void SeparatorsPage::OnLineStyle() noexcept {
    // CB_ERR means no row is selected, and the stored style is then left as it was.
    const LRESULT position = ::SendMessageW(styleList_, CB_GETCURSEL, 0, 0);
    if (position == CB_ERR) return;
    bar_.Settings().LineStyle = static_cast<UINT>(position);
    bar_.RepaintBar();
}

void SeparatorsPage::OnThickness() noexcept {
    // The trackbar keeps its position within the 1 to 15 range set in OnInitDialog, so the value
    // stored here stays in that range.
    const int thickness = static_cast<int>(::SendMessageW(Item(IDC_SEPARATORS_THICKNESS), TBM_GETPOS, 0, 0));
    ShowNumber(IDC_SEPARATORS_THICKNESS_LABEL, thickness);
    bar_.Settings().LineThickness = static_cast<UINT>(thickness);
    // Thickness also sets the separator rows' height, so the bar is laid out again rather than
    // only repainted.
    bar_.RelayoutBar();
}

void SeparatorsPage::OnWidth() noexcept {
    const int width = static_cast<int>(::SendMessageW(Item(IDC_SEPARATORS_WIDTH), TBM_GETPOS, 0, 0));
    ShowNumber(IDC_SEPARATORS_WIDTH_LABEL, width, true);
    bar_.Settings().LineWidth = static_cast<UINT>(width);
    bar_.RepaintBar();
}

void SeparatorsPage::OnLineColor() noexcept {
    bar_.Settings().LineColor = lineColor_.GetColor();  // CLR_DEFAULT: the default colour
    bar_.RepaintBar();
}
