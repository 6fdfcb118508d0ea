// A bar made in this process (so a test reaches its state), hosted in a
// folder window of the host stand-in until Close.
#pragma once

#include <windows.h>

#include "BandTesting.h"
#include "FolderWindow.h"
#include "support/TestSupport.h"

namespace bandtest {

class HostedBar {
public:
    HostedBar() {
        host::FolderWindowOptions options;
        options.loadHelperObjects = false;
        opened_ = band_.Made() && folder_.Open(options) &&
                  folder_.HostBand(band_.Unknown(), testsupport::kBandClsid) == S_OK && ::IsWindow(band_->BarHwnd());
    }
    HostedBar(const HostedBar&) = delete;
    HostedBar& operator=(const HostedBar&) = delete;
    ~HostedBar() { Close(); }

    bool Opened() const { return opened_; }
    BandObject& Band() const { return band_.Object(); }
    HWND Bar() const { return band_->BarHwnd(); }
    int Count() const { return int(::SendMessageW(Bar(), LB_GETCOUNT, 0, 0)); }
    void Close() {
        folder_.CloseBar();
        folder_.Close();
        band_.Reset();
    }

private:
    LocalBand band_;
    host::FolderWindow folder_;
    bool opened_ = false;
};

}  // namespace bandtest
