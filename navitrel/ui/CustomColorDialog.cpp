#include "ui/CustomColorDialog.h"

#include <commdlg.h>

#include "support/Module.h"
#include "support/Handles.h"

namespace {
COLORREF g_customColors[16] = {
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
};

// The dialog's "colour OK" message, registered once per process.
UINT ColorOkMessage() noexcept {
    static UINT message = 0;
    CriticalSectionLock lock(ModuleCriticalSection());
    if (message == 0) message = ::RegisterWindowMessageW(COLOROKSTRINGW);
    return message;
}

// Accepts every colour: the answer to the "colour OK" message is 0, and every
// other message goes on to the dialog's own handling.
UINT_PTR CALLBACK ColorDialogHook(HWND, UINT, WPARAM, LPARAM) { return 0; }
}  // namespace

COLORREF* SharedCustomColors() noexcept { return g_customColors; }

bool ChooseCustomColor(HWND owner, COLORREF& color) noexcept {
    ColorOkMessage();
    CHOOSECOLORW choose{};
    choose.lStructSize = sizeof(choose);
    choose.hwndOwner = owner ? owner : ::GetActiveWindow();
    choose.lpCustColors = g_customColors;
    choose.Flags = CC_FULLOPEN | CC_ANYCOLOR | CC_ENABLEHOOK;
    if (color != 0) {
        choose.rgbResult = color;
        choose.Flags |= CC_RGBINIT;
    }
    choose.lpfnHook = ColorDialogHook;
    if (!::ChooseColorW(&choose)) return false;
    color = choose.rgbResult;
    return true;
}
