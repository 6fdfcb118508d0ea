// The band's services to the bar window (the band object answers them):
// the bar reaches up only through this interface and never includes the band.
#pragma once

#include <windows.h>

class BandServices {
public:
    // Keeps the band alive while one message of the bar window is dispatched:
    // a handler may lead Explorer to close and release the band before it returns.
    virtual void HoldForMessage() noexcept = 0;
    virtual void EndHoldForMessage() noexcept = 0;

    // The window of the top-level browser (the Explorer window hosting the
    // bar), or null; a site without the browser services is reported in a box.
    virtual HWND FindBrowserWindow() noexcept = 0;
    // Asks the browser to hide the bar. The host may close and release the
    // band before this returns: the caller touches nothing of it afterwards.
    virtual void CloseBar() noexcept = 0;

    // Commands of the bar's menu that belong to the band: the options sheet
    // (modal; its pages change the bar as the user goes, and "&Done" writes
    // the settings file), the item dialog for one row (the items file is saved when it ends with
    // OK), the About box, writing both files, and reading both files again
    // into an emptied bar.
    virtual void OpenOptions() noexcept = 0;
    virtual void EditItem(int row) noexcept = 0;
    virtual void ShowAbout() noexcept = 0;
    virtual void SaveFiles() noexcept = 0;
    virtual void ReloadFiles() noexcept = 0;

    // The settings file changed (another bar or process wrote it): the band
    // reads it again and the bar shows it.
    virtual void ReloadSettings() noexcept = 0;

    // The bar window got (true) or lost (false) the keyboard focus: the band
    // tells its own site, so Explorer knows which band has the keyboard.
    virtual void BarFocusChanged(bool focused) noexcept = 0;

    // Explorer frame: called at the start of every paint of the bar window, so a
    // pending adjustment of Explorer's bar frame is applied once it shows.
    virtual void ApplyPendingFrameAdjustment() noexcept = 0;
    // Explorer frame: the bar window is about to be moved or sized; true when the
    // host frame handled the move (the message then ends with result 0).
    virtual bool AdjustBarPosition(WINDOWPOS* pos) noexcept = 0;

    // The bar's size at its DPI changed (the window moved to a display of
    // another scale): the band is asked to read the band's sizes again.
    virtual void BandSizeChanged() noexcept = 0;
    // The bar's first turn of its own after its window was made (or what
    // needs the bar's rows and settings before it): the band fills the bar
    // from its files or the shared rows and applies its settings.
    virtual void StartFromFiles() noexcept = 0;
    // The bar's turn after that: the band does here what need not hold up
    // the rows and settings.
    virtual void FinishStart() noexcept = 0;

protected:
    ~BandServices() = default;
};
