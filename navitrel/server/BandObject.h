// The band object Explorer hosts as the vertical bar: coclass Railstrip. It is
// the root of one open bar: it owns the bar window (its window part, which
// holds the settings, the tooltip and the mouse and menu state), the drop and
// host-frame state (ExplorerFrame), and answers the bar window's requests (BandServices).
#pragma once

#include <windows.h>
#include <exdisp.h>
#include <gdiplus.h>
#include <ocidl.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <memory>

#include "Navitrel_h.h"
#include "bar/BarDropTarget.h"
#include "bar/BarWindow.h"
#include "model/DragRecord.h"
#include "bar/TooltipWindow.h"
#include "model/BarSettings.h"
#include "persist/FileStamp.h"
#include "persist/SettingsFile.h"
#include "persist/SettingsTextReader.h"
#include "support/ComObject.h"
#include "support/ComPtr.h"
#include "support/Handles.h"
#include "support/TypeLibDispatch.h"
#include "server/ExplorerFrame.h"

class BandObject final
    : public ComObject<BandObject, TypeLibDispatch<IRailstrip>, IObjectWithSite, IDeskBand,
                       IPersistStream, IDropTarget, IInputObject>,
      public BandServices,
      public BarWindow,
      public ExplorerFrame {
public:
    // QueryInterface order; IUnknown is answered with the first entry.
    static const InterfaceTable kInterfaces;

    // Band sizes given to the host (GetBandInfo), in 96-DPI units: they are
    // scaled to the bar window's DPI when given.
    static constexpr POINTL kMinSize{200, 20};
    static constexpr POINTL kMaxSize{0, -1};
    static constexpr POINTL kIntegral{1, 1};
    static constexpr POINTL kActualSize{200, 20};

    BandObject() noexcept;
    ~BandObject() override;

    // IObjectWithSite
    STDMETHODIMP SetSite(IUnknown* site) noexcept override;
    STDMETHODIMP GetSite(REFIID riid, void** out) noexcept override;

    // IOleWindow
    STDMETHODIMP GetWindow(HWND* out) noexcept override;
    STDMETHODIMP ContextSensitiveHelp(BOOL enter) noexcept override;

    // IDockingWindow
    STDMETHODIMP ShowDW(BOOL show) noexcept override;
    STDMETHODIMP CloseDW(DWORD reserved) noexcept override;
    STDMETHODIMP ResizeBorderDW(LPCRECT border, IUnknown* site, BOOL reserved) noexcept override;

    // IDeskBand
    STDMETHODIMP GetBandInfo(DWORD bandId, DWORD viewMode, DESKBANDINFO* info) noexcept override;

    // IPersist
    STDMETHODIMP GetClassID(CLSID* out) noexcept override;

    // IPersistStream: the bar keeps its state in its own files, not in Explorer's streams.
    STDMETHODIMP IsDirty() noexcept override;
    STDMETHODIMP Load(IStream* stream) noexcept override;
    STDMETHODIMP Save(IStream* stream, BOOL clearDirty) noexcept override;
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) noexcept override;

    // IDropTarget: forwarded to the bar's drop handling.
    STDMETHODIMP DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) noexcept override;
    STDMETHODIMP DragOver(DWORD keys, POINTL point, DWORD* effect) noexcept override;
    STDMETHODIMP DragLeave() noexcept override;
    STDMETHODIMP Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) noexcept override;

    // IInputObject: the host hands the keyboard to the bar (Tab, F6) and
    // offers it the keys while it has the focus.
    STDMETHODIMP UIActivateIO(BOOL activate, MSG* msg) noexcept override;
    STDMETHODIMP HasFocusIO() noexcept override;
    STDMETHODIMP TranslateAcceleratorIO(MSG* msg) noexcept override;

    // The drop target of the shortcut row a drag is over, or null.
    IDropTarget* RowTarget() const noexcept { return drop_.RowTarget(); }

    // BandServices: what the bar window asks of the band.
    void HoldForMessage() noexcept override;
    void EndHoldForMessage() noexcept override;
    HWND FindBrowserWindow() noexcept override;
    void CloseBar() noexcept override;
    void OpenOptions() noexcept override;  // BandOptions.cpp
    void EditItem(int row) noexcept override;
    void ShowAbout() noexcept override;
    void SaveFiles() noexcept override;
    void ReloadFiles() noexcept override;
    void ReloadSettings() noexcept override;
    void BarFocusChanged(bool focused) noexcept override;
    void ApplyPendingFrameAdjustment() noexcept override;
    bool AdjustBarPosition(WINDOWPOS* pos) noexcept override;
    void BandSizeChanged() noexcept override;
    void StartFromFiles() noexcept override;
    void FinishStart() noexcept override;

    // Writes the items file, then the settings file: with always (the "Save
    // Current Config." command) both, otherwise only what changed since
    // they were read or is not there. A file that was there but could not
    // be read and stayed in place is never written; with always, a box says
    // so.
    void SaveBarFiles(bool always) noexcept;

    // The one gate for every write of each file (a close, the menu's save,
    // the item dialog's OK, the options sheet's "&Done"): written only while
    // the bar window lives, when the bar changed something (changed) or the
    // file is not there, and never over a file that could not be read (held
    // by another program until a later read succeeds, or not parsed and not
    // set aside). A row being dragged goes back first and no gap is written.
    // Whether the file was written.
    bool WriteItemsFile(bool changed) noexcept;
    bool WriteSettingsFile(bool changed) noexcept;

private:
    // Starts reading the settings and makes the bar window; whether it exists.
    // Its rows and settings come in its next turn (StartFromFiles).
    BOOL CreateBar() noexcept;
    // Revokes the drop target, frees the entries and destroys the bar window, if there is one.
    void DestroyBar() noexcept;
    // The parts of this bar that the settings file reads and writes.
    SettingsFileBar SettingsFileParts() noexcept;
    // The browser behind the site (IServiceProvider, top-level browser,
    // IWebBrowser2); each missing step shows its message box. False without a site.
    bool FindSiteBrowser(ComPtr<IWebBrowser2>& browser) noexcept;
    void ReportProblem(const wchar_t* text) noexcept;
    // A drag over the bar ended (dropped or left).
    void EndDragTask() noexcept;
    // Reads the settings file into this bar and remembers what it looked
    // like; with started, takes what that reader read in the background.
    void ReadSettingsFile(SettingsTextReader* started = nullptr) noexcept;
    // Before a write that the user did not ask for (the close): settings
    // another bar or program wrote meanwhile are taken first, unless this
    // bar's own options changed since.
    void TakeNewerSettings() noexcept;
    // The options sheet changed this bar's settings (until they are written or read again).
    void NoteOwnSettingsChange() noexcept { ownSettingsChange_ = true; }

    DWORD bandId_ = 0;
    DWORD viewMode_ = 0;
    BOOL shown_ = FALSE;
    BOOL contextHelp_ = FALSE;
    HWND parentWindow_ = nullptr;
    ComPtr<IInputObjectSite> site_;
    BarDropTarget drop_{static_cast<BarWindow&>(*this)};
    // What became of the two files when they were read.
    BarFileState itemsFile_ = BarFileState::Absent;
    BarFileState settingsFile_ = BarFileState::Absent;
    // A drag from outside is over the bar (DragEnter until DragLeave or Drop).
    bool inDrag_ = false;
    // The settings file as this bar last read or wrote it, and whether its
    // options changed since.
    FileStamp settingsStamp_;
    bool ownSettingsChange_ = false;
    // The settings file read while the bar starts, and whether that read
    // was started (and not taken yet).
    SettingsTextReader settingsReader_;
    bool settingsStarted_ = false;
};
