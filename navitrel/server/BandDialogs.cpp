#include "server/BandDialogs.h"

#include "model/ItemList.h"
#include "persist/ItemsFile.h"
#include "server/BandObject.h"
#include "support/DisplayScale.h"
#include "ui/AboutDialog.h"
#include "ui/ActivationContextScope.h"
#include "ui/ShortcutSettingsDialog.h"

namespace {

// The bar as the item dialog sees it: its window repainted, its items file written.
class BarItemsOwner final : public ShortcutDialogOwner {
public:
    explicit BarItemsOwner(HWND bar) noexcept : bar_(bar) {}
    void RepaintBar() override {
        ::InvalidateRect(bar_, nullptr, TRUE);
        ::UpdateWindow(bar_);
    }
    void SaveItems() override { SaveItemsFile(bar_); }

private:
    HWND bar_;
};

}  // namespace

bool EditBandItem(BandObject& band, int row) noexcept {
    HWND bar = band.BarHwnd();
    if (!bar || IsSeparator(bar, row) || IsSpacer(bar, row)) return false;
    BarItem* item = ItemAt(bar, row);
    if (!item) return false;
    ActivationContextScope scope;
    // Made at the bar's DPI awareness, so the dialog scales as the bar does.
    DpiContextScope dpi(bar);
    BarItemsOwner owner(bar);
    return ShowShortcutSettingsDialog(::GetActiveWindow(), *item, owner) == IDOK;
}

void ShowBandAbout(BandObject& band) noexcept {
    ActivationContextScope scope;
    DpiContextScope dpi(band.BarHwnd());
    ShowAboutDialog(::GetActiveWindow());
}
