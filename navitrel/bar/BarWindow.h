// The bar's window: a superclassed system list box ("Railstrip") with
// owner-drawn rows of variable height, and its message dispatch.
//
// BarWindow is the window part of the band object: the band derives from it.
// The bar window holds the bar's settings, tooltip and mouse, drag and menu
// state and handles its own messages; what it needs of the band it asks
// through BandServices. Messages the bar does not handle, and those whose handler
// clears the handled flag, go on to the list box's own procedure.
//
// The class is written in several files, one subject each:
//   BarWindow.cpp       creation, the message dispatch, the site's owner-draw requests
//   BarMessages.cpp     paint, row measure and draw, row deletion, window moves
//   BarMouse.cpp        hot tracking, clicks, row drags, the tooltip's hover
//   BarKeys.cpp         keys, focus, opening a row, WM_GETOBJECT
//   BarContextMenu.cpp  the right-click menu and its commands
//   BarDisplay.cpp      display scale, system colours and modes
//   BarIcons.cpp        handing rows to the icon worker and taking its icons
//   BarItemsLoad.cpp    putting in the rows and targets of the items file reader
//   BarDrops.cpp        putting in the rows of a drop as their names come
//   BarSharing.cpp      the rows every bar of the process shares: handing over, taking, publishing
#pragma once

#include <windows.h>
#include <shobjidl.h>
#include <deque>
#include <memory>
#include <string>

#include "bar/BarAccessible.h"
#include "bar/BandServices.h"
#include "bar/RowSurfaces.h"
#include "bar/TooltipWindow.h"
#include "model/BarSettings.h"
#include "model/DragRecord.h"
#include "model/DropNamer.h"
#include "model/ItemList.h"
#include "model/IconWorker.h"
#include "persist/FileStamp.h"
#include "persist/ItemsFileReader.h"
#include "persist/SharedItems.h"
#include "support/ComPtr.h"
#include "support/DropTargetRegistration.h"
#include "support/GdiplusSession.h"
#include "support/Stopwatch.h"
#include "support/Handles.h"
#include "support/WindowProcedure.h"
#include "support/WindowSubclass.h"

// Window frame values (extended style bits of the bar window).
constexpr int kFrameNone = 0;        // neither WS_EX_DLGMODALFRAME nor WS_EX_CLIENTEDGE
constexpr int kFrameModal = 1;       // WS_EX_DLGMODALFRAME
constexpr int kFrameClientEdge = 2;  // WS_EX_CLIENTEDGE

class BarWindow : private WindowProcedure<BarWindow>, private SubclassHandler {
    friend class WindowProcedure<BarWindow>;

public:
    static constexpr wchar_t kClassName[] = L"Railstrip";
    static constexpr DWORD kExStyle = WS_EX_TOOLWINDOW;
    static constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT |
                                    LBS_HASSTRINGS | LBS_OWNERDRAWVARIABLE | LBS_NOTIFY;
    // Posted to the bar window: open the shortcut on row wParam (a screen
    // reader's default action).
    static constexpr UINT kOpenRowMessage = WM_APP + 0x54;
    // Posted to the bar window by itself: its rows changed, to be handed over.
    static constexpr UINT kPublishRowsMessage = WM_APP + 0x57;
    // Posted to the bar window by itself once it is made: wParam
    // kStartFromFiles for the band's StartFromFiles, then kStartFinish for
    // its FinishStart.
    static constexpr UINT kFinishStartMessage = WM_APP + 0x5D;
    static constexpr WPARAM kStartFromFiles = 0;
    static constexpr WPARAM kStartFinish = 1;
    // The timer that tries again what waits for the bar to be free.
    static constexpr UINT_PTR kSharingTimer = 0x5348;
    // The timer that lets the shared rows look whether another process wrote
    // the files (SharedItems::Poll) while no worker of theirs runs.
    static constexpr UINT_PTR kFilesTimer = 0x5349;

    BarWindow(const BarWindow&) = delete;
    BarWindow& operator=(const BarWindow&) = delete;

    // Registers the class if needed and creates the bar window as a child of
    // parent; null when the class cannot be registered or the window made.
    HWND Create(HWND parent) noexcept;

    // The bar's start. The host's turn that makes the bar window only posts
    // it (PostStart): the rows and settings come in the bar's first turn of
    // its own (the band's StartFromFiles), what is left in the turn after
    // (FinishStart). Whatever needs the rows or settings before that turn (a
    // save, a close, a paint) has them come at once (CompleteStart).
    void PostStart() noexcept;
    void CompleteStart() noexcept;
    bool StartPending() const noexcept { return startPending_; }

    // Unregisters the window class (the module is unloading; no bar window is left).
    static void UnregisterBarClass() noexcept;

    // The bar window, or null when there is none (before Create, after it is destroyed).
    HWND BarHwnd() const noexcept { return hwnd_; }

    // The window frame held in the extended style: 0, 1 or 2 (modal frame wins).
    int GetFrameStyle() const noexcept;
    // Applies a frame value; other values change nothing. The frame is redrawn
    // at once when the style changes.
    void SetFrameStyle(int value) noexcept;

    // The bar's live settings (all but the tooltip group) and the tooltip.
    BarSettings& Settings() noexcept { return settings_; }
    TooltipWindow& Tooltip() noexcept { return tooltip_; }

    // Hands every shortcut row still waiting for its icon to the background
    // icon worker (in row order, so the rows in view come first). A row whose
    // request cannot be queued gets its icon at once.
    void RequestMissingIcons() noexcept;
    // The icon worker is at work for this bar.
    bool IconsLoading() const noexcept { return iconWorker_.Running(); }

    // Items file (BarItemsLoad.cpp). Starts loading the bar's items file: a
    // short file's rows are all there when this returns; a long file's rows
    // and every row's target follow while the thread keeps answering. A file
    // that holds no row gives the bar its first-start entries when
    // firstStartWhenEmpty. The state of the file as far as it is known (see
    // ItemsFileState).
    BarFileState StartItemsLoad(bool firstStartWhenEmpty = true) noexcept;
    // Rows or targets of the items file are still to come (also while the
    // bar's start, which begins the load, is).
    bool ItemsLoading() const noexcept { return startPending_ || itemsReader_.Active(); }
    // Waits until the items file is read whole and appends every row left
    // (the bar's start, if still to come, first): the bar then holds every
    // row of its file (what a save must write).
    void FinishItemsRead() noexcept;
    // How the items file was read (Read until a long file turns out otherwise).
    BarFileState ItemsFileState() const noexcept { return itemsReader_.State(); }
    // Drops what is left of a load (before the rows are read again).
    void CancelItemsLoad() noexcept { itemsReader_.Cancel(); }

    // Shared rows (BarSharing.cpp). Every bar of the process that keeps its
    // files in one folder shows the same rows: the bar joins them once its
    // window is made, and takes them when another bar had them already (true;
    // its items file is then not read).
    bool JoinSharedRows() noexcept;
    // The rows of a load of the file the bar started itself are handed over
    // when it ends (with replace: they replace the shared ones, as after a
    // read on request).
    void ShareWhenLoaded(bool replace) noexcept;
    // Hands the bar's changes over: now (before a write of the items file), or
    // within about budgetMs and the rest in later turns.
    void PublishRows(DWORD budgetMs = 0) noexcept;
    // The same in a turn of the bar's thread of its own, a slice at a time.
    void PublishRowsNextTurn() noexcept;
    // The shared rows, or null (no folder for the files, or memory short).
    SharedItems* Shared() const noexcept { return shared_.get(); }
    // While the user is in a dialog or a drag of the band's own, the bar takes
    // no rows or settings of other bars; it takes them when that ends.
    void BeginUserTask() noexcept { ++userTasks_; }
    void EndUserTask() noexcept;

    // The most items one drop adds; the rest are left out and the user is
    // told so (kItemsLeftOutMessage, wParam the count, after the drop).
    static constexpr size_t kMostDroppedItems = 10000;
    static constexpr UINT kItemsLeftOutMessage = WM_APP + 0x5A;

    // Rows of a drop (BarDrops.cpp). The items' lists (taken over) go in as
    // rows at position (-1 appends) after the drop has returned, a slice at
    // a time as their names come from the background; false (nothing taken)
    // when memory is short.
    bool TakeDrop(std::vector<ShellPidl>& lists, int position) noexcept;
    // Rows of a drop are still to come.
    bool DropsPending() const noexcept { return !droppedRows_.empty(); }
    // Puts every row still to come of a drop in now, named (before the
    // rows are saved).
    void FinishDrops() noexcept;

    // The bar's entries (the rows of the bar window).
    ItemList& Items() noexcept { return items_; }
    const ItemList& Items() const noexcept { return items_; }

    // Row whose context menu was opened last: -1 when it opened on no row.
    int ContextRow() const noexcept { return contextRow_; }

    // Mouse and drag: the row at a client point, or -1 when the point is on
    // no row; a drag of the row at (x, y) started (capture already set);
    // the shell item opened with the Explorer window as owner.
    int HitTestRow(int x, int y) const noexcept;
    BOOL StartRowDrag(int x, int y) noexcept;
    // Opens a shortcut row's target; one still waiting for the background
    // to resolve it is resolved from its stored path first.
    void OpenShortcut(const BarItem* item) noexcept;
    // Mouse state as the handlers leave it; the context menu sets menu open.
    int PressedRow() const noexcept { return pressedRow_; }
    BOOL Dragging() const noexcept { return dragging_; }
    const DragRecord* CurrentDrag() const noexcept { return dragRecord_.get(); }
    void SetMenuOpen(BOOL open) noexcept { menuOpen_ = open; }
    // Ends a drag of a row: the row goes back where it came from and every
    // gap goes. Before the rows are saved, read again or freed.
    void PutBackDraggedRow() noexcept;
    // The selected row, or -1.
    int SelectedRow() const noexcept;
    // The focus rectangle shows on the selected row (the keyboard is in use).
    bool KeyboardCues() const noexcept { return keyboardCues_; }
    // Changes to the rows or settings since the bar's files were read.
    // Whatever changes what the files keep (rows added, moved, removed or
    // renamed, a setting changed) marks the bar changed (the rows' own
    // operations do it themselves); a bar with no change leaves its files
    // alone when it closes.
    void MarkChanged() noexcept { items_.MarkChanged(); }
    bool ChangedSinceLoad() const noexcept { return items_.Changed(); }

protected:
    // GDI+ is started here, before the settings and the tooltip are made.
    explicit BarWindow(BandServices& host) noexcept;
    // A window still alive here is let go of: its messages go to the list box alone.
    virtual ~BarWindow();

    // The handled flag of the message being dispatched: set before a handler
    // runs; a handler clears it to pass the message on to the list box.
    void SetMsgHandled(BOOL handled) noexcept { messageHandled_ = handled; }
    BOOL IsMsgHandled() const noexcept { return messageHandled_; }

    // The list box's own procedure, for messages the bar passes on.
    LRESULT CallListBoxProc(UINT msg, WPARAM wParam, LPARAM lParam) noexcept;

    // Declared first: GDI+ is shut down after everything that draws with it.
    GdiplusSession gdiplus_;
    BarSettings settings_;  // holds the item font
    TooltipWindow tooltip_;
    // The bar window as the band's drop target: made once the bar is up,
    // taken back when the bar goes (or its window goes without it).
    DropTargetRegistration dropTarget_;

private:
    static bool RegisterBarClass() noexcept;
    // Every message of the bar window (WindowProcedure); one of another
    // window, or one whose handler throws, goes to the list box alone.
    LRESULT WindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static LRESULT DefaultMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept;
    // Holds the band while one message is handled (MessageHold, BarWindow.cpp).
    class MessageHold;

    LRESULT ProcessMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    bool DispatchBarMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
    bool DispatchOwnerDraw(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void DetachWindow() noexcept;
    // The owner-draw requests (measure, draw, delete) of the bar's own rows,
    // answered at the site's window.
    bool OnSubclassMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    bool IsOwnOwnerDraw(UINT msg, WPARAM wParam, LPARAM lParam) const noexcept;
    void RemoveSiteSubclass() noexcept;

    // Message handlers, one per message; x, y are signed 16-bit coordinates
    // from lParam (screen coordinates for the context menu, else client).
    void OnContextMenu(int x, int y);
    void OnLeftButtonUp(int x, int y);
    void OnLeftButtonDown(WPARAM keys, int x, int y);
    void OnWindowPosChanging(WINDOWPOS* pos);
    // Paints the background; the result is the message's result.
    LRESULT OnEraseBackground(HDC dc);
    void OnPaint();
    // A step of the start (kStartFromFiles, kStartFinish).
    void OnFinishStart(WPARAM step);
    void OnMouseMove(WPARAM keys, int x, int y);
    void OnMouseLeave();
    void OnMouseHover(int x, int y);
    // Another window took the mouse during a drag: the row goes back.
    void OnCaptureChanged(HWND newCapture);
    // Keys (BarKeys.cpp): moving, opening, removing, editing and moving rows,
    // type-ahead over the shortcut names, and the focus handed back.
    void OnKeyDown(WPARAM key);
    void OnChar(wchar_t ch);
    void OnSetFocus();
    void OnKillFocus();
    void OnOpenRow(int row);
    // WM_GETOBJECT: the bar's own IAccessible for OBJID_CLIENT.
    LRESULT OnGetObject(WPARAM wParam, LPARAM lParam);
    int ShortcutFrom(int row, int direction) const noexcept;
    int PageTarget(int selected, int direction) const noexcept;
    void SelectByKey(int row) noexcept;
    void RemoveSelectedRow() noexcept;
    void MoveSelectedRow(int direction) noexcept;
    void ShowKeyboardCues() noexcept;
    void HideKeyboardCues() noexcept;
    // Tells screen readers of a new selection (before: the selection until now).
    void AnnounceSelection(int before) noexcept;
    // The second press of a double click does nothing (a double click acts as two clicks).
    void IgnoreDoubleClick() noexcept {}
    // Context menu (BarContextMenu.cpp): builds the menu for the row at a client
    // point, adds the shell's item menu of a shortcut, runs a chosen command.
    void BuildContextMenu(HMENU menu, POINT client);
    // Where the keyboard's menu opens (screen) and the client point of its row.
    POINT KeyboardMenuPoint(POINT& client) const noexcept;
    void AddShellItemMenu(HMENU menu, const BarItem* item, const std::wstring& name);
    void InvokeShellCommand(UINT command, POINT screen);
    void RunMenuCommand(UINT command);
    void EndShellContextMenu() noexcept;
    // Owner-draw requests; only called for rows of the bar window itself.
    void OnDrawItem(DRAWITEMSTRUCT* item);
    void OnMeasureItem(MEASUREITEMSTRUCT* item);
    // A row went without the list operations (a bare LB_DELETESTRING or
    // LB_RESETCONTENT): its record goes with it.
    void OnDeleteItem(const DELETEITEMSTRUCT* item);
    // A drop named more items than it could add: says how many were left out.
    void OnDroppedItemsLeftOut(WPARAM count);
    // Icons wait at the icon worker (BarIcons.cpp).
    void OnIconsArrived();
    // The window goes: the icon work is cancelled and the kept paint surfaces freed.
    void OnDestroy();
    // The window's DPI changed with its parent's (it moved to a display of
    // another scale): fonts and surfaces are made again at the new DPI, the
    // rows laid out again, icons asked for at their new size and the host
    // told of the band's new size (BarDisplay.cpp).
    void OnDpiChangedAfterParent();
    // The system's colours, high contrast, the app mode or the theme changed
    // (WM_SYSCOLORCHANGE, WM_SETTINGCHANGE, WM_THEMECHANGED): the colour
    // modes are asked again and the bar repainted (BarDisplay.cpp).
    void OnSysColorChange();
    void OnSettingChange(UINT action, const wchar_t* area);
    void OnThemeChanged();
    void RepaintForColors() noexcept;
    // Shared rows (BarSharing.cpp): the bar's rows as keys and contents, one
    // of them as a shared row, an entry made from a shared row.
    std::vector<MergeRow> RowsToShare() const;
    void AddRowToShare(int row, std::vector<MergeRow>& rows) const;
    SharedRow SharedRowOf(const MergeRow& row) const;
    std::unique_ptr<BarItem> ItemFromShared(const SharedRow& row) noexcept;
    // Puts the shared rows in the list box (only what differs changes);
    // shown: the bar's rows as they are now (RowsToShare).
    void TakeSharedRows(const std::vector<MergeRow>& shown) noexcept;
    void ApplySharedRows(SharedItems::View& view);
    // The rows of a load handed over a slice at a time: at 10,000 rows reading
    // them all takes longer than a frame. A change of the rows in between
    // starts it again.
    struct LoadedRowsHandOver {
        unsigned changes = 0;
        int count = 0;
        int nextRow = 0;        // rows read into mine so far
        size_t nextShared = 0;  // rows of mine made shared rows so far
        std::vector<MergeRow> mine;
        SharedRows rows;
    };
    enum class HandOver { None, Pending, Done };
    // The load the bar started ended: its rows go to the shared ones (or give
    // way to them: Done), within about budgetMs (0: no limit; Pending while
    // rows are left for a later turn). None when there was nothing to hand over.
    HandOver HandOverLoadedRows(DWORD budgetMs) noexcept;
    bool ContinueHandOver(LoadedRowsHandOver& handOver, DWORD budgetMs) const;
    // The user is in a menu, drag or dialog, or the bar's own load goes on.
    bool BusyForSharing() const noexcept;
    // After each message: changes of the rows are handed over soon.
    void NoteChangesToShare() noexcept;
    void OnPublishRows();
    void OnSharedRows();
    void OnSharedSettings();
    void OnSharingTimer();
    // Tries again later what waits for the bar to be free.
    void RetrySharingLater() noexcept;

    // Rows of a drop wait to go in, or their names came (BarDrops.cpp).
    void OnDropNames();
    void TakeDroppedNames() noexcept;
    void HandDropsToNamer() noexcept;
    // Puts in the named rows of drops as far as they go within budgetMs (0:
    // no limit); with nameHere the rows not named yet are named here.
    void PutInDroppedRows(DWORD budgetMs, bool nameHere) noexcept;
    // Where the next row of the oldest drop goes.
    struct DropPlace;
    int DroppedRowAt(const DropPlace& place) const noexcept;
    // The user is in a menu, a drag or a dialog of the bar: no rows go in.
    bool UserBusy() const noexcept;

    // The items file reader has rows or targets for the bar (BarItemsLoad.cpp).
    void OnItemsLoad();
    void DeliverItems(DWORD budgetMs) noexcept;
    bool PutInItems(DWORD budgetMs) noexcept;
    // Where the reader's rows and targets go: the rows are put in through the item list.
    ItemsFileReader::Receiver ItemsReceiver() noexcept;
    void RequestIcon(BarItem& item) noexcept;
    // The edge at which icons are asked for: the drawn item size's icon size.
    int IconRequestSize() const noexcept;
    // Whether row is among the rows the client area shows (in whole or in
    // part). Cheap for any row: the list box finds a rect by adding up the
    // heights of the rows above it, which takes long far below.
    bool RowInSight(int row) const noexcept;
    // The rectangle of the row (-1: none) when it is on the screen.
    bool RowRectInSight(int row, RECT& rect) const noexcept;
    // The row (-1: none) is painted again if it is on the screen.
    void RepaintRowInSight(int row) noexcept;
    // The entry being dragged when it carries identity, else null.
    BarItem* DraggedItem(UINT64 identity) noexcept;

    BandServices& band_;
    HWND hwnd_ = nullptr;
    // The window is made and its rows and settings are still to come.
    bool startPending_ = false;
    // The rows, their changes and the index that finds them; attached to each new window.
    ItemList items_;
    int contextRow_ = 0;
    WindowSubclass siteSubclass_;  // the site's window, for the owner-draw requests
    BOOL messageHandled_ = FALSE;

    // Mouse, drag and menu state of the bar.
    BOOL dragging_ = FALSE;
    BOOL trackingNeeded_ = TRUE;
    BOOL menuOpen_ = FALSE;
    int pressedRow_ = -1;
    std::unique_ptr<DragRecord> dragRecord_;
    ComPtr<IContextMenu> shellContextMenu_;
    UniqueHMenu shellContextPopup_;
    POINT lastHoverPoint_{0, 0};

    // Keyboard state: the focus rectangle is shown; the name typed so far and when.
    bool keyboardCues_ = false;
    std::wstring typedName_;
    DWORD lastTypedAt_ = 0;
    // What screen readers read of the bar; made at the first request, let go
    // of with the window (the objects handed out then answer "disconnected").
    std::shared_ptr<BarAccessible> accessible_;

    // Mouse helpers (BarMouse.cpp).
    // LB_ITEMFROMPOINT and the row's rectangle: the row, whether the list
    // box said outside, and whether the point lies in the rectangle.
    struct RowAtPoint {
        int row = -1;
        bool outside = true;
        bool inRect = false;
        RECT rect{};
    };
    RowAtPoint RowUnder(int x, int y) const noexcept;
    // Selects row unless it is selected already (-1 clears the selection).
    void SelectRow(int row) noexcept;
    void TrackPointer() noexcept;
    void HideTooltipAt(int x, int y) noexcept;
    void MoveDragged(WPARAM keys, int x, int y) noexcept;
    void DropDragged(int x, int y) noexcept;
    void ClickRow(int x, int y) noexcept;
    // Puts a dragged row back where it came from and ends the drag.
    void RestoreDraggedRow() noexcept;
    // The window goes while a row is dragged: the drag ends, its picture
    // window with it, and the row is back among the entries (freed with them).
    void EndDragWithWindow() noexcept;

    // Paint surfaces kept between paints; freed when the window is destroyed.
    RowSurfaces surfaces_;
    // Makes the rows' icons in the background; stopped when the window is destroyed.
    IconWorker iconWorker_;
    // Reads the items file and resolves its targets in the background; let go
    // of when the window is destroyed.
    ItemsFileReader itemsReader_;
    // While the load starts, arriving targets wait for RequestMissingIcons.
    bool holdIconRequests_ = false;
    // Since the load last had the scroll bar drawn (it is drawn now and then
    // while rows come in), and whether rows came since.
    Stopwatch scrollBarDrawn_;
    bool scrollBarStale_ = false;
    // Rows on the screen that the load changed, to paint once it drew its rows.
    RECT changedInSight_{};
    // A load that ends with no row gives the first-start entries.
    bool firstStartWhenEmpty_ = true;

    // Rows of drops still to come, in their order, each with its ticket (one
    // number after the other) and, once it came, its name; where each drop's
    // rows go: before the row that was at its place, after the row before it
    // or after the last row it put in, found again by their identities.
    struct DroppedRow {
        UINT64 ticket = 0;
        ShellPidl list;
        std::wstring name;
        bool named = false;
    };
    struct DropPlace {
        UINT64 end = 0;     // the ticket after the drop's last row
        int at = -1;        // the row index when no row of the drop is found (-1 appends)
        UINT64 before = 0;  // identity of the row the drop went before, or 0
        UINT64 after = 0;   // identity of the row the drop went after, or 0
        UINT64 last = 0;    // identity of the drop's row put in last, or 0
    };
    std::deque<DroppedRow> droppedRows_;
    std::deque<DropPlace> dropPlaces_;
    UINT64 nextDropTicket_ = 1;
    UINT64 nextTicketToName_ = 1;  // the rows from this ticket on are not handed to the namer yet
    bool nameDropsHere_ = false;   // the namer could not be had: the bar names the rows
    DropNamer dropNamer_;

    // Shared rows: the rows as last taken (keys and contents), the change
    // count handed over last, what waits for the bar to be free.
    std::shared_ptr<SharedItems> shared_;
    std::vector<MergeRow> sharedBase_;
    unsigned sharedChanges_ = 0;
    bool publishPosted_ = false;
    bool rowsWaiting_ = false;
    bool settingsWaiting_ = false;
    bool sharingTimer_ = false;
    int userTasks_ = 0;
    // The bar's own load: hand its rows over when it ends (replacing the
    // shared ones), and the items file as it was before the read.
    bool shareWhenLoaded_ = false;
    bool shareReplaces_ = false;
    std::unique_ptr<LoadedRowsHandOver> handOver_;
    FileStamp loadStamp_;
    BarFileState loadState_ = BarFileState::Absent;
};
