// Explorer's bar frame around the bar window: a "BaseBar" holding a
// "ReBarWindow32", whose title area and "ToolbarWindow32" close button the bar
// hides or shows as its settings say. The host windows are found afresh from
// the bar window each time; a host of another shape is left alone.
#pragma once

#include <windows.h>

class BarWindow;

class ExplorerFrame {
public:
    explicit ExplorerFrame(BarWindow& bar) noexcept : bar_(bar) {}
    ExplorerFrame(const ExplorerFrame&) = delete;
    ExplorerFrame& operator=(const ExplorerFrame&) = delete;

    // Hides the title area (any non-zero value), so the bar covers the whole
    // rebar, or shows it again (0).
    void ApplyTitleBarMode(BOOL hide) noexcept;
    // Shows or hides the close button; with store the choice also becomes
    // CloseButtonMode. FALSE when the parent is not a rebar.
    BOOL ShowCloseButton(BOOL show, BOOL store) noexcept;
    // Whether the close button is visible; a missing parent or close button is
    // reported in a "WEIRD" box.
    BOOL IsCloseButtonShown() noexcept;
    // The bar window's WM_WINDOWPOSCHANGING: true when handled (pos may be changed).
    bool AdjustFramePosition(WINDOWPOS* pos) noexcept;
    // At a paint of the bar: applies the title-bar mode while an adjustment is pending.
    void ApplyPendingAdjustment() noexcept;
    // The bar is hidden: Explorer gets its title area and close button back.
    void RestoreFrame() noexcept;

    // Whether the title area still has to be hidden (at the next paint), whether
    // it is hidden now, its measured height and the rebar's window rectangle
    // (screen coordinates) at the last hide.
    struct FrameState {
        BOOL adjustPending = TRUE;
        BOOL titleHidden = FALSE;
        int titleOffset = 0;
        RECT savedRect{};
    };
    const FrameState& Frame() const noexcept { return frame_; }
    BOOL FrameAdjustPending() const noexcept { return frame_.adjustPending; }
    BOOL TitleHidden() const noexcept { return frame_.titleHidden; }
    int TitleOffset() const noexcept { return frame_.titleOffset; }
    // Starts from the given frame state (the frame was changed behind the
    // bar's back); the one writer of the state besides the operations above.
    void SetFrameState(const FrameState& state) noexcept { frame_ = state; }

private:
    // The rebar and the frame around the bar window; false when either is
    // missing or of another class.
    bool FindHostWindows(HWND& rebar, HWND& frame) const noexcept;

    BarWindow& bar_;
    FrameState frame_;
};
