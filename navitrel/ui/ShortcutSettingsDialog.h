// The item dialog: a shortcut's name, its target (typed as a path or chosen
// by browsing) and an optional custom image with a live preview. The item
// changes only on OK; browsing changes only the dialog's fields and preview.
#pragma once

#include <windows.h>
#include <string>

#include "model/BarItem.h"
#include "model/ShellPidl.h"
#include "support/Handles.h"
#include "ui/ModalDialog.h"
#include "ui/ShortcutDialogOwner.h"
#include "ui/WindowSubclass.h"

class ShortcutSettingsDialog : public ModalDialog, private SubclassHandler {
public:
    // Edge of the shell icon an item gets when OK gives it a new target.
    static constexpr int kTargetIconSize = 64;
    // Edge of the preview made from a browsed icon file.
    static constexpr int kPreviewIconFileSize = 256;

    ShortcutSettingsDialog(ShortcutDialogOwner& owner, BarItem& item) noexcept;

private:
    BOOL OnInitDialog() override;
    void OnCommand(int id) override;
    void OnDestroy() override;
    // WM_PAINT of the preview control, and STM_GETIMAGE answered with the
    // preview bitmap; its other messages go to the static.
    bool OnSubclassMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    void PaintPreview(HWND preview);
    void BrowseForItem();
    void BrowseForImage();
    void CustomImageSwitched();
    void ApplyAndClose();
    void ApplyTarget(const std::wstring& path);
    void ApplyImage();

    bool ItemHasCustomImage() const noexcept;
    bool CustomImageChecked() const noexcept;
    void EnableImageFields(bool enable) noexcept;
    std::wstring FieldText(int id) const;
    void SetFieldText(int id, const std::wstring& text) noexcept;
    // Repaints the preview control at once.
    void RefreshPreview() noexcept;
    HBITMAP PreviewBitmap() const noexcept { return ownedPreview_ ? ownedPreview_.Get() : borrowedPreview_; }

    ShortcutDialogOwner& owner_;
    BarItem& item_;
    ShellPidl scratch_;
    // The item's own image, shown but not owned; or a bitmap made from a
    // browsed file, owned by the dialog.
    HBITMAP borrowedPreview_ = nullptr;
    UniqueHBitmap ownedPreview_;
    // Last: the subclass goes before the preview bitmaps it paints.
    WindowSubclass previewSubclass_;
};

// Shows the item dialog for item, owned by parent. After OK the item has
// been changed, the bar repainted and the items file written through owner.
// Returns 1 after OK, 2 after Cancel, 0 after the close box, -1 when the
// dialog cannot be shown; every result but 1 leaves the item as it was.
INT_PTR ShowShortcutSettingsDialog(HWND parent, BarItem& item, ShortcutDialogOwner& owner) noexcept;
