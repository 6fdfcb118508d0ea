/*
 * Shows the options sheet. The four page objects live on the stack for the whole modal
 * PropertySheetW call, since their dialog procedures reach them through stored pointers. Their
 * handles are gathered in PageHandles, which destroys them only if they never reach the sheet.
 * Only a result of 1 writes the settings file; the pages have already changed the live settings as
 * the user went.
 */
#include "ui/OptionsSheet.h"

#include <commctrl.h>

#include "resources/options_ids.h"
#include "support/Module.h"
#include "ui/GeneralPage.h"
#include "ui/ItemsPage.h"
#include "ui/OptionsBar.h"
#include "ui/SeparatorsPage.h"
#include "ui/TooltipsPage.h"

namespace {
// The sheet's callback: nothing to do beyond letting the sheet come up.
int CALLBACK SheetCallback(HWND, UINT, LPARAM) { return 0; }

// Page handles that never reached the sheet are destroyed here.
class PageHandles {
public:
    ~PageHandles() {
        if (shown_) return;
        for (int i = 0; i < count_; ++i) ::DestroyPropertySheetPage(pages_[i]);
    }
    void Add(HPROPSHEETPAGE page) noexcept {
        // Pages that could not be made are skipped, so the sheet shows only the ones that were;
        // four pages fit the array exactly.
        if (page) pages_[count_++] = page;
    }
    HPROPSHEETPAGE* Data() noexcept { return pages_; }
    int Count() const noexcept { return count_; }
    // PropertySheetW takes the handles over, even when it fails.
    void Shown() noexcept { shown_ = true; }

private:
    HPROPSHEETPAGE pages_[4] = {};
    int count_ = 0;
    bool shown_ = false;
};
}  // namespace

INT_PTR ShowOptionsSheet(HWND owner, OptionsBar& bar) noexcept {
    try {
        GeneralPage general(bar, IDS_OPTIONS_GENERAL);
        ItemsPage items(bar, IDS_OPTIONS_ITEMS);
        SeparatorsPage separators(bar, IDS_OPTIONS_SEPARATORS);
        TooltipsPage tooltips(bar, IDS_OPTIONS_TOOLTIPS);

        PageHandles pages;
        for (OptionsPage* page : {static_cast<OptionsPage*>(&general), static_cast<OptionsPage*>(&items),
                                  static_cast<OptionsPage*>(&separators), static_cast<OptionsPage*>(&tooltips)}) {
            pages.Add(page->CreatePage());
        }
        // With no page at all the sheet is not shown and the call fails with -1.
        if (pages.Count() == 0) return -1;

        PROPSHEETHEADERW header{};
        header.dwSize = CCSIZEOF_STRUCT(PROPSHEETHEADERW, hbmHeader);  // the version-2 header
        header.dwFlags = PSH_NOAPPLYNOW | PSH_NOCONTEXTHELP | PSH_USECALLBACK;
        header.hwndParent = owner ? owner : ::GetActiveWindow();
        header.hInstance = ModuleInstance();
        header.pszCaption = L"Navitrel Settings";
        header.nPages = static_cast<UINT>(pages.Count());
        header.nStartPage = 0;
        header.phpage = pages.Data();
        header.pfnCallback = SheetCallback;

        // The handles are marked as shown before the call, so the destructor never destroys
        // handles the sheet has already taken over.
        pages.Shown();
        const INT_PTR result = ::PropertySheetW(&header);
        // A result of 0 or -1 leaves the file alone, but the live settings keep whatever the pages
        // changed.
        if (result == 1) bar.SaveSettingsFile();
        return result;
    } catch (...) {
        // Any exception, for example while the pages are being built or their titles loaded, ends
        // in -1.
        return -1;
    }
}
