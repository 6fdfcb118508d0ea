#include "server/BandObject.h"

#include <utility>

#include "model/ItemList.h"
#include "bar/RowLayout.h"
#include "persist/BarFilePaths.h"
#include "persist/ItemsFile.h"
#include "persist/SessionFileLock.h"
#include "persist/SettingsFile.h"
#include "support/BrowserBarArguments.h"
#include "support/ClassIds.h"
#include "support/DisplayScale.h"
#include "support/EntryFirewall.h"

const InterfaceEntry kBandObjectInterfaces[] = {
    INTERFACE_ENTRY(BandObject, IRailstrip),
    INTERFACE_ENTRY(BandObject, IDispatch),
    INTERFACE_ENTRY(BandObject, IObjectWithSite),
    INTERFACE_ENTRY(BandObject, IOleWindow),
    INTERFACE_ENTRY(BandObject, IPersist),
    INTERFACE_ENTRY(BandObject, IPersistStream),
    INTERFACE_ENTRY(BandObject, IDockingWindow),
    INTERFACE_ENTRY(BandObject, IDeskBand),
    INTERFACE_ENTRY(BandObject, IDropTarget),
    INTERFACE_ENTRY(BandObject, IInputObject),
};
const InterfaceTable BandObject::kInterfaces{kBandObjectInterfaces};

// The bar window part starts GDI+ and makes the settings with their defaults
// (system colours of this moment, the item font) and the tooltip.
BandObject::BandObject() noexcept
    : BarWindow(static_cast<BandServices&>(*this)), ExplorerFrame(static_cast<BarWindow&>(*this)) {
    settings_.SetTitleBarCaption(L"");
}

// The bar window and the entries are not touched: CloseDW has ended them. The
// font, the tooltip and GDI+ go with the bar window part.
BandObject::~BandObject() = default;

// IObjectWithSite

STDMETHODIMP BandObject::SetSite(IUnknown* site) noexcept {
    return ComEntry([&]() -> HRESULT {
        site_.Reset();
        if (!site) return S_OK;
        // A bar made for an earlier site goes with its entries.
        DestroyBar();

        parentWindow_ = nullptr;
        ComPtr<IOleWindow> siteWindow;
        if (SUCCEEDED(site->QueryInterface(IID_IOleWindow, siteWindow.PutVoid())) && siteWindow)
            siteWindow->GetWindow(&parentWindow_);
        siteWindow.Reset();
        if (!::IsWindow(parentWindow_) || !CreateBar()) {
            DestroyBar();
            return E_FAIL;
        }

        if (FAILED(site->QueryInterface(IID_IInputObjectSite, site_.PutVoid())) || !site_) {
            site_.Reset();
            // Nothing may outlive the failure: the window holds its entries.
            DestroyBar();
            return E_FAIL;
        }
        // The rows and settings come in the bar's next turn: the host's turn
        // that made the bar is long enough without them.
        PostStart();
        return S_OK;
    });
}

STDMETHODIMP BandObject::GetSite(REFIID riid, void** out) noexcept {
    return ComEntry([&]() -> HRESULT {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!site_) return E_FAIL;
        return site_->QueryInterface(riid, out);
    });
}

BOOL BandObject::CreateBar() noexcept {
    // The settings file is read beside the bar's thread while the host goes
    // on with its turn.
    settingsStarted_ = false;
    try {
        settingsStarted_ = settingsReader_.Start(AppDataFolderPath(parentWindow_));
    } catch (...) {
        settingsReader_.Cancel();  // memory ran out: read in the next turn
    }
    return Create(parentWindow_) != nullptr;
}

void BandObject::StartFromFiles() noexcept {
    HWND bar = BarHwnd();
    if (!::IsWindow(bar)) return;
    {
        // What the files give the new window is no change to them.
        ItemList::Loading loading(Items());
        // Items come before the settings: the rows first get heights from the
        // default settings, and the layout below corrects them.
        // Another bar of the process has the rows already: they come from it,
        // with their targets and icons, and the items file is not read again.
        if (JoinSharedRows()) {
            itemsFile_ = Shared()->ItemsState();
        } else {
            // A short file's rows come now; a long file's follow in the
            // bar's next turns (the rows on the screen first), targets and
            // icons from the background.
            ShareWhenLoaded(false);
            itemsFile_ = StartItemsLoad();
            // A file that would not open gives no first-start entries: the bar shows
            // nothing until a later read succeeds.
            if (!ItemsLoading() && ItemsFileState() != BarFileState::Unopened && Items().Count() <= 0)
                Items().AddDefaults();
        }
        if (!::IsWindow(bar)) return;
        // Settings, item font, window frame and, with the title area shown, the close button.
        ReadSettingsFile(std::exchange(settingsStarted_, false) ? &settingsReader_ : nullptr);
        RelayoutRows(bar, settings_);
        RequestMissingIcons();
        // A load that ended already hands its rows over.
        PublishRows();
    }
    ::InvalidateRect(bar, nullptr, TRUE);
}

// What the settings file reads into and writes from.
SettingsFileBar BandObject::SettingsFileParts() noexcept {
    SettingsFileBar parts;
    parts.window = BarHwnd();
    parts.settings = &settings_;
    parts.tooltip = &tooltip_;
    parts.getFrameStyle = [this] { return GetFrameStyle(); };
    parts.setFrameStyle = [this](int value) { SetFrameStyle(value); };
    parts.showCloseButton = [this](BOOL show, BOOL store) { return ShowCloseButton(show, store); };
    return parts;
}

// IOleWindow

STDMETHODIMP BandObject::GetWindow(HWND* out) noexcept {
    if (!out) return E_INVALIDARG;
    *out = BarHwnd();
    return S_OK;
}

STDMETHODIMP BandObject::ContextSensitiveHelp(BOOL enter) noexcept {
    contextHelp_ = enter;
    return S_OK;
}

// IDockingWindow

STDMETHODIMP BandObject::ShowDW(BOOL show) noexcept {
    return ComEntry([&]() -> HRESULT {
        shown_ = show;
        // The host's title area and close button are given back before the bar
        // hides (the move back shows the window); a shown bar adjusts the host
        // frame again at its next paint.
        if (!show) RestoreFrame();
        ::ShowWindow(BarHwnd(), show ? SW_SHOW : SW_HIDE);
        return S_OK;
    });
}

bool BandObject::WriteItemsFile(bool changed) noexcept {
    CompleteStart();
    HWND bar = BarHwnd();
    if (!::IsWindow(bar)) return false;
    // The rows of a drop are saved whole and named.
    FinishDrops();
    PutBackDraggedRow();
    // A bar still loading writes every row of its file, never a part of them.
    if (changed && ItemsLoading()) FinishItemsRead();
    // The rows every bar shares: this bar's changes go in first, then the
    // shared rows are written, merged with whatever another process wrote.
    if (SharedItems* shared = Shared(); shared && !ItemsLoading()) {
        PublishRows();
        if (shared->Loaded()) {
            itemsFile_ = shared->ItemsState();
            return shared->SaveNow(changed);
        }
    }
    // A bar still loading its file (or with no shared rows) writes its own.
    if (itemsFile_ == BarFileState::Read) itemsFile_ = ItemsFileState();
    if (!MayWriteItemsFile(bar, itemsFile_, changed)) return false;
    SaveItemsFile(bar);
    return true;
}

bool BandObject::WriteSettingsFile(bool changed) noexcept {
    CompleteStart();
    HWND bar = BarHwnd();
    if (!::IsWindow(bar)) return false;
    if (!MayWriteSettingsFile(bar, settingsFile_, changed)) return false;
    {
        // No other process writes the bar's files meanwhile.
        const std::wstring appData = AppDataFolderPath(bar);
        const SessionFileLock files(NavitrelFolderPath(appData), kSessionFileLockWaitMs);
        SaveSettingsFile(SettingsFileParts());
        settingsStamp_ = FileStamp::Of(SettingsFilePath(appData));
        ownSettingsChange_ = false;
    }
    // Every other bar shows the new settings.
    if (SharedItems* shared = Shared()) shared->SettingsWritten(bar);
    return true;
}

void BandObject::ReadSettingsFile(SettingsTextReader* started) noexcept {
    if (started) {
        SettingsText text = started->Take();
        settingsFile_ = ApplySettingsText(text, SettingsFileParts());
    } else {
        settingsFile_ = LoadSettingsFile(SettingsFileParts());
    }
    ownSettingsChange_ = false;
    try {
        settingsStamp_ = FileStamp::Of(SettingsFilePath(AppDataFolderPath(BarHwnd())));
    } catch (...) {
        settingsStamp_ = FileStamp();
    }
}

// Another bar or program wrote the settings since this bar read them, and
// this bar's own options were not changed since: what they wrote is taken,
// so that this bar's write does not undo it.
void BandObject::TakeNewerSettings() noexcept {
    if (ownSettingsChange_) return;
    try {
        const FileStamp now = FileStamp::Of(SettingsFilePath(AppDataFolderPath(BarHwnd())));
        if (now.present && now != settingsStamp_) ReloadSettings();
    } catch (...) {
        // Memory ran out: this bar's settings are written as they are.
    }
}

void BandObject::ReloadSettings() noexcept {
    CompleteStart();
    HWND bar = BarHwnd();
    if (!::IsWindow(bar)) return;
    ReadSettingsFile();
    RelayoutRows(bar, settings_);
    RequestMissingIcons();
    ::InvalidateRect(bar, nullptr, TRUE);
    BandSizeChanged();
}

// A bar whose rows and settings are still to come has them first: what was
// never read is never written.
void BandObject::SaveBarFiles(bool always) noexcept {
    CompleteStart();
    HWND bar = BarHwnd();
    if (!::IsWindow(bar)) return;
    const bool changed = always || ChangedSinceLoad();
    WriteItemsFile(changed);
    if (!always) TakeNewerSettings();
    WriteSettingsFile(changed);
    if (!always) return;
    // The menu's save says what it left alone, and why.
    const bool items = !BarFileWritable(itemsFile_);
    const bool settings = !BarFileWritable(settingsFile_);
    if (!items && !settings) return;
    ReportProblem(items && settings
                      ? L"The items file and the settings file could not be read and were left as they are: "
                        L"neither was saved."
                  : items ? L"The items file could not be read and was left as it is: it was not saved."
                          : L"The settings file could not be read and was left as it is: it was not saved.");
}

// The files are written here, before the entries are freed, when the bar
// changed anything since they were read (or they are not there).
STDMETHODIMP BandObject::CloseDW(DWORD) noexcept {
    return ComEntry([&]() -> HRESULT {
        HWND bar = BarHwnd();
        if (!::IsWindow(bar)) return S_OK;
        SaveBarFiles(false);
        DestroyBar();
        return S_OK;
    });
}

void BandObject::DestroyBar() noexcept {
    // A settings read the bar never took goes with it.
    if (std::exchange(settingsStarted_, false)) settingsReader_.Cancel();
    HWND bar = BarHwnd();
    if (!::IsWindow(bar)) return;
    dropTarget_.Revoke();
    // A row being dragged goes with the others, its picture with it.
    PutBackDraggedRow();
    Items().FreeAll();
    ::DestroyWindow(bar);
}

STDMETHODIMP BandObject::ResizeBorderDW(LPCRECT, IUnknown*, BOOL) noexcept { return E_NOTIMPL; }

// IDeskBand

STDMETHODIMP BandObject::GetBandInfo(DWORD bandId, DWORD viewMode, DESKBANDINFO* info) noexcept {
    return ComEntry([&]() -> HRESULT {
        bandId_ = bandId;
        viewMode_ = viewMode;
        if (!info) return S_OK;
        // At the DPI the bar's window has now: a host that moved to a display of
        // another scale asks before the bar has heard of it.
        const UINT dpi = ::IsWindow(BarHwnd()) ? WindowDpi(BarHwnd()) : settings_.Dpi();
        auto scaled = [dpi](POINTL size) { return POINTL{ScaleToDpi(size.x, dpi), ScaleToDpi(size.y, dpi)}; };
        if (info->dwMask & DBIM_MINSIZE) info->ptMinSize = scaled(kMinSize);
        if (info->dwMask & DBIM_MAXSIZE) info->ptMaxSize = kMaxSize;  // no limit: not a size
        if (info->dwMask & DBIM_INTEGRAL) info->ptIntegral = kIntegral;  // one pixel: not a size
        if (info->dwMask & DBIM_ACTUAL) info->ptActual = scaled(kActualSize);
        // The caption is plain text, cut to what wszTitle holds (255 characters).
        if (info->dwMask & DBIM_TITLE)
            ::lstrcpynW(info->wszTitle, settings_.TitleBarCaption, ARRAYSIZE(info->wszTitle));
        // Without the background bit the host uses its default background.
        if (info->dwMask & DBIM_BKCOLOR) info->dwMask &= ~DBIM_BKCOLOR;
        if (info->dwMask & DBIM_MODEFLAGS) info->dwModeFlags = DBIMF_VARIABLEHEIGHT;
        return S_OK;
    });
}

// IPersist / IPersistStream

STDMETHODIMP BandObject::GetClassID(CLSID* out) noexcept {
    if (!out) return E_POINTER;
    *out = CLSID_Railstrip;
    return S_OK;
}

STDMETHODIMP BandObject::IsDirty() noexcept { return S_FALSE; }

STDMETHODIMP BandObject::Load(IStream*) noexcept { return S_OK; }

STDMETHODIMP BandObject::Save(IStream*, BOOL) noexcept { return S_OK; }

STDMETHODIMP BandObject::GetSizeMax(ULARGE_INTEGER*) noexcept { return E_NOTIMPL; }

// BandServices

void BandObject::HoldForMessage() noexcept { AddRef(); }

void BandObject::EndHoldForMessage() noexcept { Release(); }

// "Save Current Config." writes both files every time (never over a file that
// could not be read and stayed in place).
void BandObject::SaveFiles() noexcept { SaveBarFiles(true); }

// The first-start entries are not added here: a missing items file leaves the
// bar empty. The rows come back as at start: a long file streams in while the
// bar keeps answering, and the icons follow from the background.
void BandObject::ReloadFiles() noexcept {
    CompleteStart();
    HWND bar = BarHwnd();
    if (!::IsWindow(bar)) return;
    PutBackDraggedRow();
    CancelItemsLoad();
    Items().FreeAll();
    // What the files are now decides their later writes; the rows read
    // replace the shared ones, in every bar.
    ShareWhenLoaded(true);
    itemsFile_ = StartItemsLoad(false);
    ReadSettingsFile();
    RelayoutRows(bar, settings_);
    RequestMissingIcons();
    PublishRows();
    ::InvalidateRect(bar, nullptr, TRUE);
}

void BandObject::ApplyPendingFrameAdjustment() noexcept { ApplyPendingAdjustment(); }

bool BandObject::AdjustBarPosition(WINDOWPOS* pos) noexcept { return AdjustFramePosition(pos); }

// The host shows the settings' caption and sizes from here on (it asks for
// them again), and the bar becomes a drop target.
void BandObject::FinishStart() noexcept {
    if (!::IsWindow(BarHwnd()) || dropTarget_.Registered()) return;
    BandSizeChanged();
    if (!::IsWindow(BarHwnd())) return;
    ComPtr<IDropTarget> target;
    if (SUCCEEDED(QueryInterface(IID_IDropTarget, target.PutVoid()))) dropTarget_.Register(BarHwnd(), target.Get());
}

// The host reads the band's sizes again when its site answers the desk band
// command group's "band info changed".
void BandObject::BandSizeChanged() noexcept {
    if (!site_) return;
    ComPtr<IOleCommandTarget> target;
    if (FAILED(site_.As(target)) || !target) return;
    target->Exec(&CGID_DeskBand, DBID_BANDINFOCHANGED, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr);
}

// IDropTarget

// OLE calls these on the bar window's thread while the bar window lives; a
// drop can run the shell's own modal loops (a folder's drop menu), so the band
// is held for each call.

STDMETHODIMP BandObject::DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) noexcept {
    return ComEntry([&]() -> HRESULT {
        ComPtr<IUnknown> hold(static_cast<IDropTarget*>(this));
        // A drop lands among the rows of the file.
        CompleteStart();
        // Other bars' rows wait until the drag ends: the gap stays where it opened.
        if (!inDrag_) {
            inDrag_ = true;
            BeginUserTask();
        }
        return drop_.DragEnter(data, keys, point, effect);
    });
}

STDMETHODIMP BandObject::DragOver(DWORD keys, POINTL point, DWORD* effect) noexcept {
    return ComEntry([&]() -> HRESULT {
        ComPtr<IUnknown> hold(static_cast<IDropTarget*>(this));
        return drop_.DragOver(keys, point, effect);
    });
}

STDMETHODIMP BandObject::DragLeave() noexcept {
    return ComEntry([&]() -> HRESULT {
        ComPtr<IUnknown> hold(static_cast<IDropTarget*>(this));
        const HRESULT hr = drop_.DragLeave();
        EndDragTask();
        return hr;
    });
}

STDMETHODIMP BandObject::Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) noexcept {
    return ComEntry([&]() -> HRESULT {
        ComPtr<IUnknown> hold(static_cast<IDropTarget*>(this));
        const HRESULT hr = drop_.Drop(data, keys, point, effect);
        EndDragTask();
        // Rows came in (or none did): screen readers read the list again.
        if (::IsWindow(BarHwnd())) ::NotifyWinEvent(EVENT_OBJECT_REORDER, BarHwnd(), OBJID_CLIENT, CHILDID_SELF);
        return hr;
    });
}

void BandObject::EndDragTask() noexcept {
    if (!inDrag_) return;
    inDrag_ = false;
    EndUserTask();
}

// The browser behind the site

void BandObject::ReportProblem(const wchar_t* text) noexcept {
    ::MessageBoxW(BarHwnd(), text, L"", MB_OK);
}

bool BandObject::FindSiteBrowser(ComPtr<IWebBrowser2>& browser) noexcept {
    browser.Reset();
    if (!site_) return false;
    ComPtr<IServiceProvider> provider;
    if (FAILED(site_.As(provider)) || !provider) {
        ReportProblem(L"No Service Provider");
        return false;
    }
    ComPtr<IServiceProvider> topLevel;
    if (FAILED(provider->QueryService(SID_STopLevelBrowser, IID_IServiceProvider, topLevel.PutVoid())) ||
        !topLevel) {
        ReportProblem(L"No TopLevel Browser");
        return false;
    }
    if (FAILED(topLevel->QueryService(SID_SWebBrowserApp, IID_IWebBrowser2, browser.PutVoid())) ||
        !browser) {
        browser.Reset();
        ReportProblem(L"No WebBrowser2 Interface Detected");
        return false;
    }
    return true;
}

HWND BandObject::FindBrowserWindow() noexcept {
    ComPtr<IWebBrowser2> browser;
    if (!FindSiteBrowser(browser)) return nullptr;
    SHANDLE_PTR handle = 0;
    if (FAILED(browser->get_HWND(&handle))) return nullptr;
    HWND window = reinterpret_cast<HWND>(handle);
    return ::IsWindow(window) ? window : nullptr;
}

void BandObject::CloseBar() noexcept {
    ComPtr<IWebBrowser2> browser;
    if (!FindSiteBrowser(browser)) return;
    // Its result is not looked at. The host may end this object in the call.
    CallShowBrowserBar(browser.Get(), kBandClsidText, false);
}
