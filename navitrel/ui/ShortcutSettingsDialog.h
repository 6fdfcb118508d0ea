// The item dialog: a shortcut's name, its target (typed as a path or chosen
// by browsing) and an optional custom image with a live preview. The item
// changes only on OK; browsing changes only the dialog's fields and preview.
//
// The dialog keeps no reference to the item across its modal loop: it shows
// copies of the item's fields, and OK's changes are applied after the loop
// to the item found again by its identity (nothing, when it is gone).
#pragma once

#include <windows.h>
#include <string>

#include "model/BarItem.h"
#include "model/ShellPidl.h"
#include "support/Handles.h"
#include "ui/ModalDialog.h"
#include "ui/ShortcutDialogOwner.h"
#include "support/WindowSubclass.h"

class ShortcutSettingsDialog : public ModalDialog, private SubclassHandler {
public:
    // Edge of the shell icon an item gets when OK gives it a new target.
    static constexpr int kTargetIconSize = 64;
    // Edge of the preview made from a browsed icon file.
    static constexpr int kPreviewIconFileSize = 256;

    // What OK asks for, applied by ApplyShortcutEdit.
    struct Edit {
        std::wstring name;
        std::wstring path;       // as typed; empty or unchanged keeps the target
        std::wstring shownPath;  // what the Path field showed at the start
        bool customImage = false;
        std::wstring imagePath;
    };

    explicit ShortcutSettingsDialog(const BarItem& item);
    const Edit& Result() const noexcept { return edit_; }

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
    void TakeAndClose();

    bool ItemHasCustomImage() const noexcept;
    bool CustomImageChecked() const noexcept;
    void EnableImageFields(bool enable) noexcept;
    std::wstring FieldText(int id) const;
    void SetFieldText(int id, const std::wstring& text) noexcept;
    // Repaints the preview control at once.
    void RefreshPreview() noexcept;
    HBITMAP PreviewBitmap() const noexcept { return ownedPreview_ ? ownedPreview_.Get() : borrowedPreview_; }

    // The item's fields as the dialog opened.
    std::wstring name_;
    std::wstring shownPath_;
    std::wstring imagePath_;
    Edit edit_;
    ShellPidl scratch_;
    // A copy of the item's own image, or a bitmap made from a browsed file;
    // borrowed only when no copy could be made.
    HBITMAP borrowedPreview_ = nullptr;
    UniqueHBitmap ownedPreview_;
    // Last: the subclass goes before the preview bitmaps it paints.
    WindowSubclass previewSubclass_;
};

// Applies OK's changes to item: the name; the target when a new path was
// typed and parses (an empty or unchanged Path field, as on a row whose
// target is away or still coming, leaves the target as it is); the image.
void ApplyShortcutEdit(BarItem& item, const ShortcutSettingsDialog::Edit& edit) noexcept;

// Shows the item dialog for item, owned by parent. After OK the item, found
// again through owner, has been changed, the bar repainted and the items file
// written through owner. Returns 1 after OK, 2 after Cancel, 0 after the
// close box, 3 (IDABORT) after OK when the item was gone by then (nothing is
// changed or written), -1 when the dialog cannot be shown; every result but 1
// leaves the item as it was. item is read only before the dialog shows.
INT_PTR ShowShortcutSettingsDialog(HWND parent, const BarItem& item, ShortcutDialogOwner& owner) noexcept;
