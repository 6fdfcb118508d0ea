// A bar as Explorer opens it: a band object made from navitrel's code in this
// process (so a benchmark reaches its state), hosted in a folder window of the
// host stand-in on this thread. This thread delivers the bar's messages.
#pragma once

#include <windows.h>

#include "FolderWindow.h"
#include "server/BandObject.h"
#include "support/ComPtr.h"

namespace bench {

class HostedBar {
public:
    HostedBar();
    ~HostedBar() { Close(); }
    HostedBar(const HostedBar&) = delete;
    HostedBar& operator=(const HostedBar&) = delete;

    // Opens the folder window (shown, no helper objects) without a bar yet.
    bool OpenWindow();
    // Hosts the band in the open window: SetSite, ShowDW. Whether the bar window is there.
    bool Site();
    bool Open() { return OpenWindow() && Site(); }
    // Closes the bar (its files are saved), then the window; the band goes.
    void Close();

    HWND Window() const noexcept { return folder_.Window(); }
    HWND Bar() const noexcept { return band_ ? band_->BarHwnd() : nullptr; }
    BandObject* Band() const noexcept { return band_; }
    ComPtr<IDropTarget> DropTarget() const;

    // Rows of the bar window; -1 when it is gone.
    int Rows() const noexcept;
    // Rows or targets of the items file are still to come.
    bool Loading() const noexcept;
    // Shortcut rows that open on a click: their target is there.
    int RowsThatOpen() const noexcept;
    // The rows of a file of fileRows that fit in the bar window from its top
    // row on are all there, show their names and open on a click.
    bool RowsOnScreenReady(int fileRows) const noexcept;
    // No row waits for its icon.
    bool IconsDone() const noexcept;
    // Rows the bar window shows now, from its top row on.
    int RowsOnScreen() const noexcept;

private:
    host::FolderWindow folder_;
    ComPtr<IUnknown> unknown_;
    BandObject* band_ = nullptr;
};

}  // namespace bench
