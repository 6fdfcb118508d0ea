// The bar's window: a superclassed system list box ("Railstrip") with
// owner-drawn rows of variable height, and its message dispatch.
//
// BarWindow is the window part of the band object: the band derives from it
// and implements the message handlers, so every handler reaches the bar's
// state directly. Messages the bar does not handle, and those whose handler
// clears the handled flag, go on to the list box's own procedure.
#pragma once

#include <windows.h>

// Window frame values (extended style bits of the bar window).
constexpr int kFrameNone = 0;        // neither WS_EX_DLGMODALFRAME nor WS_EX_CLIENTEDGE
constexpr int kFrameModal = 1;       // WS_EX_DLGMODALFRAME
constexpr int kFrameClientEdge = 2;  // WS_EX_CLIENTEDGE

class BarWindow {
public:
    static constexpr wchar_t kClassName[] = L"Railstrip";
    static constexpr DWORD kExStyle = WS_EX_TOOLWINDOW;
    static constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT |
                                    LBS_HASSTRINGS | LBS_OWNERDRAWVARIABLE | LBS_NOTIFY;

    BarWindow(const BarWindow&) = delete;
    BarWindow& operator=(const BarWindow&) = delete;

    // Registers the class if needed and creates the bar window as a child of
    // parent; null when the class cannot be registered or the window made.
    HWND Create(HWND parent) noexcept;

    // The bar window, or null when there is none (before Create, after it is destroyed).
    HWND BarHwnd() const noexcept { return hwnd_; }

    // The window frame held in the extended style: 0, 1 or 2 (modal frame wins).
    int GetFrameStyle() const noexcept;
    // Applies a frame value; other values change nothing. The frame is redrawn
    // at once when the style changes.
    void SetFrameStyle(int value) noexcept;

protected:
    BarWindow() noexcept = default;
    // A window still alive here is let go of: its messages go to the list box alone.
    virtual ~BarWindow();

    // The handled flag of the message being dispatched: set before a handler
    // runs; a handler clears it to pass the message on to the list box.
    void SetMsgHandled(BOOL handled) noexcept { messageHandled_ = handled; }
    BOOL IsMsgHandled() const noexcept { return messageHandled_; }

    // The list box's own procedure, for messages the bar passes on.
    LRESULT CallListBoxProc(UINT msg, WPARAM wParam, LPARAM lParam) noexcept;

    // Keeps the window object alive while one message is dispatched: a handler
    // may lead the host to close and release the object before it returns.
    virtual void HoldForMessage() noexcept = 0;
    virtual void EndHoldForMessage() noexcept = 0;

    // Message handlers, one per message; x, y are signed 16-bit coordinates
    // from lParam (screen coordinates for the context menu, else client).
    virtual void OnContextMenu(int x, int y) = 0;
    virtual void OnLeftButtonUp(int x, int y) = 0;
    virtual void OnLeftButtonDown(WPARAM keys, int x, int y) = 0;
    virtual void OnWindowPosChanging(WINDOWPOS* pos) = 0;
    // Paints the background; the result is the message's result.
    virtual LRESULT OnEraseBackground(HDC dc) = 0;
    virtual void OnPaint() = 0;
    virtual void OnMouseMove(WPARAM keys, int x, int y) = 0;
    virtual void OnMouseLeave() = 0;
    virtual void OnMouseHover(int x, int y) = 0;
    // Owner-draw requests; only called for rows of the bar window itself.
    virtual void OnDrawItem(DRAWITEMSTRUCT* item) = 0;
    virtual void OnMeasureItem(MEASUREITEMSTRUCT* item) = 0;

private:
    static bool RegisterBarClass() noexcept;
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    LRESULT ProcessMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    bool DispatchBarMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
    bool DispatchOwnerDraw(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // The second press of a double click does nothing (a double click acts as two clicks).
    void IgnoreDoubleClick() noexcept {}
    void DetachWindow() noexcept;

    HWND hwnd_ = nullptr;
    BOOL messageHandled_ = FALSE;
};
