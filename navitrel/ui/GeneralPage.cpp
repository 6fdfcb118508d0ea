/*
 * Runs the general page of the bar's options sheet: title bar mode and caption, frame style, close
 * button, hot tracking, loading by default, and three colour buttons. OnInitDialog fills the
 * controls from the bar and its settings. OnCommand and OnNotify then write each change straight
 * into the bar and its settings as it happens, with no apply step. Of the colour buttons'
 * notifications only CPKN_COLORCHANGED is taken.
 */
#include "ui/GeneralPage.h"

#include "model/BarSettings.h"
#include "resources/options_ids.h"
#include "ui/ColorPickerNotify.h"
#include "ui/OptionsBar.h"

// The system colours are only a start; OnInitDialog replaces them with the settings' default
// colours.
GeneralPage::GeneralPage(OptionsBar& bar, UINT titleId) noexcept
    : OptionsPage(IDD_OPTIONS_GENERAL, titleId),
      bar_(bar),
      systemWindow_(::GetSysColor(COLOR_WINDOW)),
      systemHighlight_(::GetSysColor(COLOR_HIGHLIGHT)),
      systemHighlightText_(::GetSysColor(COLOR_HIGHLIGHTTEXT)) {}

void GeneralPage::FillFrameList() {
    frameList_ = Item(IDC_GENERAL_FRAME);
    for (UINT id : {IDS_FRAME_NONE, IDS_FRAME_THIN, IDS_FRAME_THICK}) {
        const std::wstring text = LoadText(id);
        ::SendMessageW(frameList_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    // The list is sorted: "No Frame", "Thick 3D Frame", "Thin Lined Frame",
    // and the position is the frame value.
    ::SendMessageW(frameList_, CB_SETCURSEL, static_cast<WPARAM>(bar_.GetFrameStyle()), 0);
}

// Attaches first, so that SetColor repaints this button; the labels are copied into the button, so
// the temporary strings from LoadText may go.
void GeneralPage::SetUpColorButton(ColorPickerButton& button, int id, COLORREF color, COLORREF systemColor) {
    button.Attach(Item(id));
    button.SetColor(color);
    button.SetDefaultColor(systemColor);
    button.SetDefaultText(LoadText(IDS_DEFAULT_THEME_COLOR).c_str());
    button.SetCustomText(LoadText(IDS_CUSTOM_COLOR).c_str());
}

BOOL GeneralPage::OnInitDialog() {
    // Read once at set-up: the colours the defaults stand for now (the
    // system's, or dark ones in the dark app mode), shown on the buttons.
    BarSettings& s = bar_.Settings();
    const BarColors defaults = s.DefaultColors();
    systemWindow_ = defaults.background;
    systemHighlight_ = defaults.hotBackground;
    systemHighlightText_ = defaults.hotText;

    FillFrameList();
    SetUpColorButton(background_, IDC_GENERAL_BG_COLOR, s.BGColor, systemWindow_);
    SetUpColorButton(hotBackground_, IDC_GENERAL_BG_HOT_COLOR, s.BGHotColor, systemHighlight_);
    SetUpColorButton(hotItem_, IDC_GENERAL_ITEM_HOT_COLOR, s.ItemHotColor, systemHighlightText_);

    // A hidden title bar has no caption or close button, so both of those controls start disabled.
    const bool hidden = bar_.TitleHidden() != FALSE;
    ::CheckRadioButton(Hwnd(), IDC_GENERAL_NO_TITLEBAR, IDC_GENERAL_3D_TITLEBAR,
                       hidden ? IDC_GENERAL_NO_TITLEBAR : IDC_GENERAL_3D_TITLEBAR);
    if (hidden) {
        Enable(IDC_GENERAL_CAPTION, false);
        Enable(IDC_GENERAL_CLOSE_BUTTON, false);
    }
    Check(IDC_GENERAL_CLOSE_BUTTON, bar_.IsCloseButtonShown() != FALSE);
    Check(IDC_GENERAL_HOTTRACK, s.HotTrackMode != 0);
    // The hot-track colour buttons and their labels stay disabled while hot tracking is off.
    if (!IsChecked(IDC_GENERAL_HOTTRACK)) EnableHotTrackColors(false);
    Check(IDC_GENERAL_DEFAULT_LOAD, bar_.ReadDefaultLoad() != FALSE);
    ArrangeSheetButtons();
    ::SetDlgItemTextW(Hwnd(), IDC_GENERAL_CAPTION, s.TitleBarCaption);
    return TRUE;
}

// Leaves the sheet one button: Cancel is hidden, and OK is renamed Done and moved to 2 pixels from
// the sheet's bottom-right corner.
void GeneralPage::ArrangeSheetButtons() noexcept {
    HWND sheet = ::GetParent(Hwnd());
    ::ShowWindow(::GetDlgItem(sheet, IDCANCEL), SW_HIDE);
    HWND done = ::GetDlgItem(sheet, IDOK);
    if (!done) return;
    ::SetWindowTextW(done, L"&Done");
    RECT button{}, client{};
    ::GetWindowRect(done, &button);
    ::GetClientRect(sheet, &client);
    // Only the size is taken from the screen rectangle; the position is set in the sheet's client
    // coordinates, where its child button lives.
    const int width = button.right - button.left;
    const int height = button.bottom - button.top;
    ::SetWindowPos(done, nullptr, client.right - width - 2, client.bottom - height - 2, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool GeneralPage::OnCommand(int id, int code, HWND) {
    switch (id) {
    case IDC_GENERAL_NO_TITLEBAR:
    case IDC_GENERAL_FLAT_TITLEBAR:
    case IDC_GENERAL_3D_TITLEBAR:
        OnTitleBarChoice(id);
        return true;
    case IDC_GENERAL_CAPTION:
        // A notification code of 0 is left to other handling; any other code reads the caption
        // again.
        if (code == 0) return false;
        OnCaptionChanged();
        return true;
    case IDC_GENERAL_FRAME:
        if (code != CBN_SELCHANGE) return false;
        OnFrameChanged();
        return true;
    case IDC_GENERAL_CLOSE_BUTTON:
    case IDC_GENERAL_HOTTRACK:
    case IDC_GENERAL_DEFAULT_LOAD:
        OnCheckBox();
        return true;
    default:
        return false;
    }
}

bool GeneralPage::OnNotify(const NMHDR& header) {
    if (header.code != CPKN_COLORCHANGED) return false;
    switch (header.idFrom) {
    case IDC_GENERAL_BG_COLOR:
    case IDC_GENERAL_BG_HOT_COLOR:
    case IDC_GENERAL_ITEM_HOT_COLOR:
        OnColorChanged();
        return true;
    default:
        return false;
    }
}

void GeneralPage::OnTitleBarChoice(int id) noexcept {
    // Only the 3D title bar keeps the caption and close button enabled; the flat and no-title
    // choices both disable them, but only the no-title choice hides the bar's title and stores
    // TitleBarMode 1.
    const bool withCaption = id == IDC_GENERAL_3D_TITLEBAR;
    Enable(IDC_GENERAL_CAPTION, withCaption);
    Enable(IDC_GENERAL_CLOSE_BUTTON, withCaption);
    bar_.ApplyTitleBarMode(id == IDC_GENERAL_NO_TITLEBAR);
    bar_.Settings().TitleBarMode = id == IDC_GENERAL_NO_TITLEBAR ? 1 : 0;
    // The check box is refreshed from the bar after the title bar mode has been applied.
    Check(IDC_GENERAL_CLOSE_BUTTON, bar_.IsCloseButtonShown() != FALSE);
}

void GeneralPage::OnCaptionChanged() noexcept {
    wchar_t caption[MAX_PATH] = L"";
    ::GetDlgItemTextW(Hwnd(), IDC_GENERAL_CAPTION, caption, MAX_PATH);
    bar_.Settings().SetTitleBarCaption(caption);
}

void GeneralPage::OnFrameChanged() noexcept {
    const LRESULT position = ::SendMessageW(frameList_, CB_GETCURSEL, 0, 0);
    // CB_ERR (no selection) leaves the frame style as it is; otherwise the list position is the
    // frame value.
    if (position == CB_ERR) return;
    bar_.SetFrameStyle(static_cast<int>(position));
}

void GeneralPage::EnableHotTrackColors(bool enabled) noexcept {
    for (int id : {IDC_GENERAL_ITEM_HOT_COLOR, IDC_GENERAL_BG_HOT_COLOR, IDC_GENERAL_BG_HOT_LABEL,
                   IDC_GENERAL_ITEM_HOT_LABEL}) {
        Enable(id, enabled);
    }
}

void GeneralPage::OnCheckBox() noexcept {
    // Any check box change applies all three boxes again, whichever one was clicked.
    bar_.ShowCloseButton(IsChecked(IDC_GENERAL_CLOSE_BUTTON), TRUE);
    const bool hotTrack = IsChecked(IDC_GENERAL_HOTTRACK);
    bar_.Settings().HotTrackMode = hotTrack ? 1 : 0;
    EnableHotTrackColors(hotTrack);
    bar_.WriteDefaultLoad(IsChecked(IDC_GENERAL_DEFAULT_LOAD) ? TRUE : FALSE);
}

void GeneralPage::OnColorChanged() noexcept {
    // All three colours are written back and the bar repainted once, whichever button changed.
    BarSettings& s = bar_.Settings();
    // The default colour is kept as CLR_DEFAULT: the bar takes it from the
    // system whenever it draws.
    s.BGColor = background_.GetColor();
    s.BGHotColor = hotBackground_.GetColor();
    s.ItemHotColor = hotItem_.GetColor();
    bar_.RepaintBar();
}
