#include "server/BandDialogs.h"

#include "model/ItemList.h"
#include "server/BandObject.h"
#include "support/DisplayScale.h"
#include "ui/AboutDialog.h"
#include "ui/ActivationContextScope.h"
#include "ui/ShortcutSettingsDialog.h"

namespace {

// The bar as the item dialog sees it: the item found again, its window
// repainted, its items file written through the band's gate. Once the bar
// is gone (the host ended it while the dialog was open) there is nothing to
// find, repaint or save.
class BarItemsOwner final : public ShortcutDialogOwner {
public:
    explicit BarItemsOwner(BandObject& band) noexcept : band_(band) {}
    BarItem* FindItem(UINT64 identity) override {
        HWND bar = band_.BarHwnd();
        return ::IsWindow(bar) ? band_.Items().Find(identity) : nullptr;
    }
    void RepaintBar() override {
        HWND bar = band_.BarHwnd();
        if (!::IsWindow(bar)) return;
        ::InvalidateRect(bar, nullptr, TRUE);
        ::UpdateWindow(bar);
    }
    void SaveItems() override { band_.WriteItemsFile(true); }

private:
    BandObject& band_;
};

}  // namespace

bool EditBandItem(BandObject& band, int row) noexcept {
    HWND bar = band.BarHwnd();
    if (!bar || !band.Items().IsShortcut(row)) return false;
    const BarItem* item = band.Items().At(row);
    // The host may let the band go while the dialog is open.
    ComPtr<IUnknown> hold(static_cast<IDropTarget*>(&band));
    ActivationContextScope scope;
    // Made at the bar's DPI awareness, so the dialog scales as the bar does.
    DpiContextScope dpi(bar);
    BarItemsOwner owner(band);
    return ShowShortcutSettingsDialog(::GetActiveWindow(), *item, owner) == IDOK;
}

void ShowBandAbout(BandObject& band) noexcept {
    ActivationContextScope scope;
    DpiContextScope dpi(band.BarHwnd());
    ShowAboutDialog(::GetActiveWindow());
}
