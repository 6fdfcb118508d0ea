/*
 * Binds the Items page's controls to the settings the bar hands out and writes each change back at
 * once. OnInitDialog must run first: it attaches the colour button and keeps the trackbar handle
 * that OnHScroll compares against. After that, each handler stores one value in BarSettings.
 * Changing the size asks the bar to lay out its rows again, while changing the display mode, font
 * or font colour only asks it to repaint. The sample static is drawn with the chosen font and in
 * the colour the bar draws text with.
 */
#include "ui/ItemsPage.h"

#include <commdlg.h>

#include "model/BarSettings.h"
#include "support/DisplayScale.h"
#include "resources/options_ids.h"
#include "ui/ColorPickerNotify.h"
#include "ui/OptionsBar.h"

namespace {
// Lets the font dialog run as it is; the hook is there to be given, not to act.
UINT_PTR CALLBACK FontDialogHook(HWND, UINT, WPARAM, LPARAM) { return 0; }
}  // namespace

ItemsPage::ItemsPage(OptionsBar& bar, UINT titleId) noexcept
    : OptionsPage(IDD_OPTIONS_ITEMS, titleId), bar_(bar), systemWindowText_(::GetSysColor(COLOR_WINDOWTEXT)) {}

BOOL ItemsPage::OnInitDialog() {
    BarSettings& s = bar_.Settings();
    // The picker's default colour is the settings' default text colour, not the raw system colour
    // read in the constructor.
    systemWindowText_ = s.DefaultColors().text;

    fontColor_.Attach(Item(IDC_ITEMS_FONT_COLOR));
    fontColor_.SetColor(s.ItemFontColor);
    fontColor_.SetDefaultColor(systemWindowText_);
    fontColor_.SetDefaultText(LoadText(IDS_DEFAULT_THEME_COLOR).c_str());
    fontColor_.SetCustomText(LoadText(IDS_CUSTOM_COLOR).c_str());

    ::CheckRadioButton(Hwnd(), IDC_ITEMS_TEXT_ONLY, IDC_ITEMS_BOTH, static_cast<int>(s.GetDataDisplay()));
    // The locks are stored as numbers, and any nonzero value shows as checked.
    Check(IDC_ITEMS_LOCK, s.ItemLock != 0);
    Check(IDC_ITEMS_INTERNAL_LOCK, s.InternalLock != 0);

    // A hand-edited size outside the range shows the thumb at its nearest end;
    // the stored size stays until the thumb is moved.
    sizeBar_ = Item(IDC_ITEMS_SIZE);
    ::SendMessageW(sizeBar_, TBM_SETRANGE, TRUE, MAKELPARAM(kMinItemSize, kMaxItemSize));
    ::SendMessageW(sizeBar_, TBM_SETTICFREQ, kItemSizeTick, 0);
    ::SendMessageW(sizeBar_, TBM_SETPOS, TRUE, static_cast<LPARAM>(s.ItemSize));
    // The label shows the stored size even when it lies outside the range; a stored 200 reads
    // "200" while the thumb sits at 128.
    ShowNumber(IDC_ITEMS_SIZE_LABEL, static_cast<int>(s.ItemSize));
    ::SendMessageW(Item(IDC_ITEMS_SAMPLE), WM_SETFONT, reinterpret_cast<WPARAM>(s.ItemFont.Get()), TRUE);
    return TRUE;
}

bool ItemsPage::OnCommand(int id, int, HWND control) {
    switch (id) {
    case IDC_ITEMS_FONT:
        OnFont();
        return true;
    case IDC_ITEMS_TEXT_ONLY:
    case IDC_ITEMS_IMAGE_ONLY:
    case IDC_ITEMS_BOTH:
        OnDataDisplay(control);
        return true;
    case IDC_ITEMS_LOCK:
    case IDC_ITEMS_INTERNAL_LOCK:
        OnLocks();
        return true;
    default:
        return false;
    }
}

bool ItemsPage::OnNotify(const NMHDR& header) {
    if (header.code != CPKN_COLORCHANGED || header.idFrom != IDC_ITEMS_FONT_COLOR) return false;
    OnFontColor();
    return true;
}

// Only the size trackbar is handled here; scrolls from any other control return false and are
// reflected to their child.
bool ItemsPage::OnHScroll(HWND control) {
    if (control != sizeBar_) return false;
    OnItemSize();
    return true;
}

void ItemsPage::OnItemSize() noexcept {
    // The position read back always lies within 16 to 128, so moving the thumb replaces an
    // out-of-range stored size.
    const int size = static_cast<int>(::SendMessageW(sizeBar_, TBM_GETPOS, 0, 0));
    ShowNumber(IDC_ITEMS_SIZE_LABEL, size);
    bar_.Settings().ItemSize = static_cast<UINT>(size);
    // Row heights depend on the item size, so the bar is laid out again and not merely repainted.
    bar_.RelayoutBar();
}

void ItemsPage::OnDataDisplay(HWND radio) noexcept {
    // The radio button's control ID is stored as the display value, so the three radio IDs must
    // match the values GetDataDisplay returns, the values the radio buttons were checked with at
    // start-up.
    bar_.Settings().SetDataDisplay(static_cast<UINT>(::GetWindowLongW(radio, GWL_ID)));
    bar_.RepaintBar();
}

void ItemsPage::OnLocks() noexcept {
    BarSettings& s = bar_.Settings();
    // Both boxes are read whenever either one changes, so the stored pair always matches the page.
    s.ItemLock = IsChecked(IDC_ITEMS_LOCK) ? 1 : 0;
    s.InternalLock = IsChecked(IDC_ITEMS_INTERNAL_LOCK) ? 1 : 0;
}

void ItemsPage::OnFont() noexcept {
    BarSettings& s = bar_.Settings();
    // The dialog works in pixels of the screen: it is shown the font as the
    // bar draws it, and its answer is kept in 96-DPI units.
    LOGFONTW font = s.DrawnItemLogFont();
    CHOOSEFONTW choose{};
    choose.lStructSize = sizeof(choose);
    HWND owner = bar_.BarListWindow();
    // With no list window, the dialog is owned by whatever window is active.
    choose.hwndOwner = owner ? owner : ::GetActiveWindow();
    choose.lpLogFont = &font;
    // CF_INITTOLOGFONTSTRUCT opens the dialog on the current font; CF_ENABLEHOOK makes it use
    // FontDialogHook.
    choose.Flags = CF_SCREENFONTS | CF_ENABLEHOOK | CF_INITTOLOGFONTSTRUCT;
    choose.lpfnHook = FontDialogHook;
    // On Cancel or failure the settings and the sample keep the old font.
    if (!::ChooseFontW(&choose)) return;
    font.lfHeight = ScaleFromDpi(font.lfHeight, s.Dpi());
    font.lfWidth = ScaleFromDpi(font.lfWidth, s.Dpi());
    // When the settings refuse the font, nothing is repainted and the sample keeps its font.
    if (!s.SetItemFont(font)) return;
    bar_.RepaintBar();
    ::SendMessageW(Item(IDC_ITEMS_SAMPLE), WM_SETFONT, reinterpret_cast<WPARAM>(s.ItemFont.Get()), TRUE);
}

void ItemsPage::OnFontColor() noexcept {
    bar_.Settings().ItemFontColor = fontColor_.GetColor();  // CLR_DEFAULT: the default colour
    bar_.RepaintBar();
}

HBRUSH ItemsPage::OnCtlColorStatic(HDC dc, HWND control) {
    // Only the sample static is coloured here; every other static gets null and so default
    // handling.
    if (control != Item(IDC_ITEMS_SAMPLE)) return nullptr;
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, bar_.Settings().DrawnColors().text);
    ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
    // A system colour brush belongs to the system and is never deleted by the page.
    return ::GetSysColorBrush(COLOR_BTNHIGHLIGHT);
}
