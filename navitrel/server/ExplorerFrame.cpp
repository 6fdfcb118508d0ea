/*
 * Adjusts Explorer's bar frame from state in frame_. adjustPending starts TRUE and is set again by
 * RestoreFrame. A hide consumes it at the next paint through ApplyPendingAdjustment, measuring the
 * title height once. titleHidden and titleOffset then steer AdjustFramePosition, which rewrites
 * each move of the bar to cover the rebar or to sit below the title. Bars hosted by the dock are
 * left to the dock.
 */
#include "server/ExplorerFrame.h"

#include <cstdlib>

#include "bar/BarWindow.h"
#include "support/DockWindowClass.h"

namespace {

bool HasClass(HWND window, const wchar_t* name) noexcept {
    if (!window) return false;
    wchar_t text[260] = L"";
    ::GetClassNameW(window, text, ARRAYSIZE(text));
    // Case-insensitive; a null window never matches.
    return ::lstrcmpiW(text, name) == 0;
}

HWND FindCloseButton(HWND rebar) noexcept {
    return ::FindWindowExW(rebar, nullptr, L"ToolbarWindow32", nullptr);
}

// In the dock the frame around the bar is the dock's own: there is no title
// area or close button of Explorer's to hide or show, and no move to correct.
bool HostedByDock(HWND bar) noexcept { return IsDockWindow(::GetParent(bar)); }

}  // namespace

bool ExplorerFrame::FindHostWindows(HWND& rebar, HWND& frame) const noexcept {
    rebar = ::GetParent(bar_.BarHwnd());
    if (!HasClass(rebar, L"ReBarWindow32")) return false;
    frame = ::GetParent(rebar);
    return HasClass(frame, L"BaseBar");
}

void ExplorerFrame::ApplyTitleBarMode(BOOL hide) noexcept {
    HWND bar = bar_.BarHwnd();
    if (!bar) return;
    HWND rebar = nullptr;
    HWND frame = nullptr;
    if (hide) {
        // A second hide does nothing, so the offset and rectangle of the first stay.
        if (frame_.titleHidden || !FindHostWindows(rebar, frame)) return;
        if (HWND close = FindCloseButton(rebar)) ::ShowWindow(close, SW_HIDE);
        RECT r{};
        ::GetWindowRect(rebar, &r);
        if (frame_.adjustPending) {
            RECT b{};
            ::GetWindowRect(bar, &b);
            // Measured only while pending, as the gap between rebar top and bar top: a rebar top
            // of 100 and a bar top of 122 give 22.
            frame_.titleOffset = std::abs(r.top - b.top);
        }
        frame_.savedRect = r;
        frame_.titleHidden = TRUE;
        // Screen coordinates: AdjustFramePosition rewrites them now the title is hidden.
        ::SetWindowPos(bar, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_SHOWWINDOW);
        // Cleared only after SetWindowPos. The WM_WINDOWPOSCHANGING sent during it still sees the
        // flag and takes its height from savedRect; later moves use the BaseBar's height.
        frame_.adjustPending = FALSE;
        return;
    }
    if (!frame_.titleHidden || !FindHostWindows(rebar, frame)) return;
    RECT c{};
    ::GetClientRect(rebar, &c);
    // Cleared before the move, so AdjustFramePosition applies titleOffset instead of the hidden
    // layout.
    frame_.titleHidden = FALSE;
    // AdjustFramePosition moves it below the title area.
    ::SetWindowPos(bar, nullptr, c.left, c.top, c.right - c.left, c.bottom - c.top, SWP_SHOWWINDOW);
    HWND close = FindCloseButton(rebar);
    if (bar_.Settings().CloseButtonMode && close) ::ShowWindow(close, SW_SHOW);
}

BOOL ExplorerFrame::ShowCloseButton(BOOL show, BOOL store) noexcept {
    // With no parent nothing is shown, yet the choice is still stored and TRUE returned.
    if (HWND parent = ::GetParent(bar_.BarHwnd())) {
        if (!HasClass(parent, L"ReBarWindow32")) return FALSE;
        if (HWND close = FindCloseButton(parent)) ::ShowWindow(close, show ? SW_SHOW : SW_HIDE);
    }
    if (store) bar_.Settings().CloseButtonMode = show;
    return TRUE;
}

BOOL ExplorerFrame::IsCloseButtonShown() noexcept {
    HWND bar = bar_.BarHwnd();
    HWND parent = ::GetParent(bar);
    if (!parent) {
        ::MessageBoxW(bar, L"WEIRD", L"", MB_OK);
        return FALSE;
    }
    if (!HasClass(parent, L"ReBarWindow32")) return FALSE;
    HWND close = FindCloseButton(parent);
    if (!close) {
        ::MessageBoxW(bar, L"WEIRD", L"", MB_OK);
        return FALSE;
    }
    return ::IsWindowVisible(close) ? TRUE : FALSE;
}

bool ExplorerFrame::AdjustFramePosition(WINDOWPOS* pos) noexcept {
    if (!pos || !pos->hwnd || pos->hwnd != bar_.BarHwnd() || HostedByDock(pos->hwnd)) return false;
    // A move or size that keeps either position or size is reported handled and left as is.
    if (pos->flags & (SWP_NOSIZE | SWP_NOMOVE)) return true;
    if (frame_.titleHidden) {
        pos->x = 0;
        pos->y = 0;
        if (frame_.adjustPending) {
            pos->cy = frame_.savedRect.bottom - frame_.savedRect.top;
        } else {
            RECT frame{};
            ::GetWindowRect(::GetParent(::GetParent(pos->hwnd)), &frame);
            pos->cy = frame.bottom - frame.top;
        }
        return true;
    }
    if (frame_.titleOffset > 0) {
        // For example, an offset of 22 and a cy of 300 give y 22 and cy 278.
        pos->cy -= frame_.titleOffset;
        pos->y = frame_.titleOffset;
        return true;
    }
    return false;
}

void ExplorerFrame::ApplyPendingAdjustment() noexcept {
    if (!frame_.adjustPending || HostedByDock(bar_.BarHwnd())) return;
    const BarSettings& settings = bar_.Settings();
    ApplyTitleBarMode(settings.TitleBarMode);
    // The close-button choice is applied only with the title shown. With mode 0 nothing clears
    // adjustPending, so each paint applies it again.
    if (settings.TitleBarMode == 0) ShowCloseButton(settings.CloseButtonMode, TRUE);
}

void ExplorerFrame::RestoreFrame() noexcept {
    ApplyTitleBarMode(FALSE);
    // The choice is not stored, so CloseButtonMode survives the hide.
    ShowCloseButton(TRUE, FALSE);
    // Only mode 1 re-arms the hide for the next showing.
    if (bar_.Settings().TitleBarMode == 1) frame_.adjustPending = TRUE;
}
