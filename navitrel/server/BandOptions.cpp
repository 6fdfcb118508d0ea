// The band's side of the options sheet: the sheet's view of this bar, handed
// to the settings interface, and the operation the bar's menu calls.
#include "server/BandObject.h"

#include "model/TooltipSettings.h"
#include "bar/RowLayout.h"
#include "persist/SettingsFile.h"
#include "server/DefaultLoad.h"
#include "support/DisplayScale.h"
#include "ui/ActivationContextScope.h"
#include "ui/OptionsBar.h"
#include "ui/OptionsSheet.h"

void BandObject::OpenOptions() noexcept {
    // The sheet shows the settings of the file.
    CompleteStart();
    // What the sheet and its pages may do with this bar. A class local to this
    // operation, so it reaches the band's own parts.
    class SheetView final : public OptionsBar {
    public:
        explicit SheetView(BandObject& band) noexcept : band_(band) {}
        BarSettings& Settings() noexcept override { return band_.Settings(); }
        TooltipSettings& TooltipOptions() noexcept override { return band_.Tooltip(); }
        HWND BarListWindow() const noexcept override { return band_.BarHwnd(); }
        void RelayoutBar() noexcept override {
            if (!band_.BarHwnd()) return;
            RelayoutRows(band_.BarHwnd(), band_.Settings());
            RepaintBar();
        }
        int GetFrameStyle() const noexcept override { return band_.GetFrameStyle(); }
        void SetFrameStyle(int value) noexcept override { band_.SetFrameStyle(value); }
        BOOL TitleHidden() const noexcept override { return band_.ExplorerFrame::TitleHidden(); }
        void ApplyTitleBarMode(BOOL hide) noexcept override { band_.ExplorerFrame::ApplyTitleBarMode(hide); }
        BOOL ShowCloseButton(BOOL show, BOOL store) noexcept override {
            return band_.ExplorerFrame::ShowCloseButton(show, store);
        }
        BOOL IsCloseButtonShown() noexcept override { return band_.ExplorerFrame::IsCloseButtonShown(); }
        BOOL ReadDefaultLoad() noexcept override { return ::ReadDefaultLoad(); }
        void WriteDefaultLoad(BOOL load) noexcept override { ::WriteDefaultLoad(load); }
        // Through the band's gate: never over a file it could not read, never
        // once the bar is gone.
        void SaveSettingsFile() noexcept override { band_.WriteSettingsFile(true); }

    private:
        BandObject& band_;
    };

    SheetView view(*this);
    const FileStamp stampBefore = settingsStamp_;
    // The host may let the band go while the sheet is open.
    ComPtr<IUnknown> hold(static_cast<IDropTarget*>(this));
    {
        // The sheet and its controls in the look of common controls version 6.
        ActivationContextScope scope;
        // Made at the bar's DPI awareness, so the sheet scales as the bar does.
        DpiContextScope dpi(BarHwnd());
        // Owned by the bar's top-level window: a bar the host ends meanwhile
        // does not take the sheet, and its modal loop, down with it.
        const HWND root = ::GetAncestor(BarHwnd(), GA_ROOT);
        BeginUserTask();
        ShowOptionsSheet(root ? root : BarHwnd(), view);
        EndUserTask();
    }
    // The pages change the live settings as the user goes: the settings file
    // is written at the close even when the sheet was left with its close box.
    // A bar ended meanwhile has nothing left to mark.
    if (::IsWindow(BarHwnd())) {
        MarkChanged();
        // Left with its close box: the live changes are this bar's own until written.
        if (settingsStamp_ == stampBefore) NoteOwnSettingsChange();
    }
}
