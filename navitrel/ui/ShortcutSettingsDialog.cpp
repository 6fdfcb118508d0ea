#include "ui/ShortcutSettingsDialog.h"

#include <commdlg.h>
#include <shlobj.h>
#include <shlwapi.h>

#include "model/IconCache.h"
#include "model/ShortcutItem.h"
#include "persist/ItemImage.h"
#include "resources/dialogs.h"
#include "support/GdiplusHandles.h"

namespace {

constexpr wchar_t kBrowseItemTitle[] = L"Choose a New Item :";
// Files as well as folders, in the resizable dialog with an edit field.
constexpr UINT kBrowseItemFlags = BIF_BROWSEINCLUDEFILES | BIF_NEWDIALOGSTYLE | BIF_EDITBOX;
constexpr wchar_t kImageFilter[] = L"Image Files\0*.bmp;*.ico;*.png;*.jpg;*.jpeg;*.gif\0";
constexpr int kFileTitleChars = 256;
// The picture is drawn from 3, 3 to the preview's right and bottom edges.
constexpr int kPreviewInset = 3;

bool IsIconFile(const wchar_t* path) noexcept {
    return ::lstrcmpiW(::PathFindExtensionW(path), L".ico") == 0;
}

// The preview of a browsed picture file, or none when GDI+ cannot read it or
// it has no width or height (the dialog then keeps what it showed).
bool LoadPreview(const std::wstring& path, UniqueHBitmap& preview) {
    UniqueGpBitmap image;
    if (Gdiplus::DllExports::GdipCreateBitmapFromFile(path.c_str(), image.Put()) != Gdiplus::Ok || !image)
        return false;
    UINT width = 0, height = 0;
    Gdiplus::DllExports::GdipGetImageWidth(image.Get(), &width);
    Gdiplus::DllExports::GdipGetImageHeight(image.Get(), &height);
    if (width == 0 || height == 0) return false;
    if (IsIconFile(path.c_str())) {
        preview = LoadIconFileBitmap(ShortcutSettingsDialog::kPreviewIconFileSize,
                                     ShortcutSettingsDialog::kPreviewIconFileSize, path.c_str());
    } else {
        HBITMAP bitmap = nullptr;
        Gdiplus::DllExports::GdipCreateHBITMAPFromBitmap(image.Get(), &bitmap, 0);
        preview.Reset(bitmap);
    }
    return true;
}

}  // namespace

// The Path field shows the target's parsing name, or, for a row whose target
// is away or still being resolved, the path stored for it.
ShortcutSettingsDialog::ShortcutSettingsDialog(const BarItem& item)
    : ModalDialog(IDD_SHORTCUT_SETTINGS),
      name_(item.name),
      shownPath_(item.target.Empty() ? item.unresolvedPath.str() : item.target.ParsingName()),
      imagePath_(item.imagePath.str()) {
    if (!ItemHasCustomImage() || !item.imageBitmap) return;
    // The item's bitmap may go with the bar while the dialog is open: the
    // preview shows a copy of its own.
    ownedPreview_.Reset(static_cast<HBITMAP>(
        ::CopyImage(item.imageBitmap.Get(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    if (!ownedPreview_) borrowedPreview_ = item.imageBitmap.Get();
}

BOOL ShortcutSettingsDialog::OnInitDialog() {
    previewSubclass_.Attach(Item(IDC_IMAGE_PREVIEW), this);
    if (!name_.empty()) SetFieldText(IDC_ITEM_NAME, name_);
    if (!shownPath_.empty()) SetFieldText(IDC_ITEM_PATH, shownPath_);
    const bool custom = ItemHasCustomImage();
    ::CheckDlgButton(Hwnd(), IDC_USE_CUSTOM_IMAGE, custom ? BST_CHECKED : BST_UNCHECKED);
    EnableImageFields(custom);
    if (custom) {
        SetFieldText(IDC_IMAGE_PATH, imagePath_);
        RefreshPreview();
    }
    return TRUE;
}

void ShortcutSettingsDialog::OnCommand(int id) {
    switch (id) {
    case IDOK: TakeAndClose(); break;
    case IDCANCEL: End(IDCANCEL); break;
    case IDC_BROWSE_ITEM: BrowseForItem(); break;
    case IDC_BROWSE_IMAGE: BrowseForImage(); break;
    case IDC_USE_CUSTOM_IMAGE: CustomImageSwitched(); break;
    default: break;
    }
}

// The preview bitmap the dialog made goes with the dialog window.
void ShortcutSettingsDialog::OnDestroy() {
    previewSubclass_.Detach();
    borrowedPreview_ = nullptr;
    ownedPreview_.Reset();
}

bool ShortcutSettingsDialog::OnSubclassMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM, LRESULT& result) {
    switch (msg) {
    case WM_PAINT:
        PaintPreview(hwnd);
        result = 0;
        return true;
    case STM_GETIMAGE:
        // The bitmap the preview shows while the box is checked.
        result = wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(PreviewBitmap()) : 0;
        return true;
    default: return false;
    }
}

void ShortcutSettingsDialog::PaintPreview(HWND preview) {
    PaintScope paint(preview);
    HDC dc = paint.Dc();
    RECT client{};
    ::GetClientRect(preview, &client);
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    HBITMAP bitmap = PreviewBitmap();
    BITMAP size{};
    if (!bitmap || !CustomImageChecked() || !::GetObjectW(bitmap, sizeof(size), &size)) return;
    UniqueMemoryDc source(::CreateCompatibleDC(dc));
    if (!source) return;
    SelectScope selected(source.Get(), bitmap);
    ::SetStretchBltMode(dc, COLORONCOLOR);
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::AlphaBlend(dc, kPreviewInset, kPreviewInset, client.right - kPreviewInset, client.bottom - kPreviewInset,
                 source.Get(), 0, 0, size.bmWidth, size.bmHeight, blend);
}

// A chosen item fills the name and path fields; the item itself is not touched.
void ShortcutSettingsDialog::BrowseForItem() {
    wchar_t displayName[MAX_PATH] = L"";
    BROWSEINFOW request{};
    request.hwndOwner = Hwnd();
    request.pszDisplayName = displayName;
    request.lpszTitle = kBrowseItemTitle;
    request.ulFlags = kBrowseItemFlags;
    LPITEMIDLIST chosen = ::SHBrowseForFolderW(&request);
    if (!chosen) return;
    scratch_.Attach(chosen);
    SetFieldText(IDC_ITEM_NAME, scratch_.EditingName());
    SetFieldText(IDC_ITEM_PATH, scratch_.ParsingName());
    scratch_.Attach(nullptr);
}

void ShortcutSettingsDialog::BrowseForImage() {
    wchar_t file[MAX_PATH] = L"";
    wchar_t fileTitle[kFileTitleChars] = L"";
    OPENFILENAMEW request{};
    request.lStructSize = sizeof(request);
    request.hwndOwner = Hwnd();
    request.lpstrFilter = kImageFilter;
    request.nFilterIndex = 1;
    request.lpstrFile = file;
    request.nMaxFile = MAX_PATH;
    request.lpstrFileTitle = fileTitle;
    request.nMaxFileTitle = kFileTitleChars;
    request.Flags = OFN_FILEMUSTEXIST | OFN_EXPLORER | OFN_ENABLESIZING;
    if (!::GetOpenFileNameW(&request)) return;
    UniqueHBitmap preview;
    if (!LoadPreview(file, preview)) return;
    SetFieldText(IDC_IMAGE_PATH, file);
    ownedPreview_ = std::move(preview);
    borrowedPreview_ = nullptr;
    RefreshPreview();
}

void ShortcutSettingsDialog::CustomImageSwitched() {
    const bool checked = CustomImageChecked();
    EnableImageFields(checked);
    if (checked && ItemHasCustomImage()) SetFieldText(IDC_IMAGE_PATH, imagePath_);
    RefreshPreview();
}

// OK: what the fields hold is kept for ApplyShortcutEdit, after the dialog.
void ShortcutSettingsDialog::TakeAndClose() {
    edit_.name = FieldText(IDC_ITEM_NAME);
    edit_.path = FieldText(IDC_ITEM_PATH);
    edit_.shownPath = shownPath_;
    edit_.customImage = CustomImageChecked();
    edit_.imagePath = FieldText(IDC_IMAGE_PATH);
    End(IDOK);
}

namespace {

// A path the shell cannot parse keeps the old target and icon.
void ApplyTarget(BarItem& item, const std::wstring& path) {
    ShellPidl target;
    if (!target.ParsePath(path.c_str())) return;
    SetItemTarget(item, target.Get());
    item.icon = CachedShellIcon(target, ShortcutSettingsDialog::kTargetIconSize);
}

void ApplyImage(BarItem& item, const ShortcutSettingsDialog::Edit& edit) {
    item.imageBitmap.Reset();
    if (!edit.customImage) {
        item.imagePath = ImagePathText(kNoImagePath);
        return;
    }
    item.imagePath = ImagePathText(edit.imagePath);
    item.imageBitmap = LoadItemImage(item.imagePath.c_str());
}

}  // namespace

void ApplyShortcutEdit(BarItem& item, const ShortcutSettingsDialog::Edit& edit) noexcept {
    try {
        item.name = edit.name;
        // Nothing typed, or the path shown left as it was: the target stays
        // (a row whose target is away keeps its stored path; one still waiting
        // keeps the target that arrives).
        if (!edit.path.empty() && edit.path != edit.shownPath) ApplyTarget(item, edit.path);
        ApplyImage(item, edit);
    } catch (...) {
        // Memory ran out: what was applied so far stays.
    }
}

// A stored picture path counts even when its file gave no bitmap (a picture
// on a drive that is not there today): the box starts checked, so OK keeps
// the path instead of dropping it.
bool ShortcutSettingsDialog::ItemHasCustomImage() const noexcept {
    return !imagePath_.empty() && imagePath_ != kNoImagePath;
}

bool ShortcutSettingsDialog::CustomImageChecked() const noexcept {
    return ::IsDlgButtonChecked(Hwnd(), IDC_USE_CUSTOM_IMAGE) == BST_CHECKED;
}

void ShortcutSettingsDialog::EnableImageFields(bool enable) noexcept {
    ::EnableWindow(Item(IDC_IMAGE_PATH), enable);
    ::EnableWindow(Item(IDC_BROWSE_IMAGE), enable);
}

// The whole text of a field, however long.
std::wstring ShortcutSettingsDialog::FieldText(int id) const {
    HWND field = Item(id);
    std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(field)) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(field, &text[0], static_cast<int>(text.size()))));
    return text;
}

void ShortcutSettingsDialog::SetFieldText(int id, const std::wstring& text) noexcept {
    ::SetWindowTextW(Item(id), text.c_str());
}

void ShortcutSettingsDialog::RefreshPreview() noexcept {
    HWND preview = Item(IDC_IMAGE_PREVIEW);
    ::InvalidateRect(preview, nullptr, TRUE);
    ::UpdateWindow(preview);
}

INT_PTR ShowShortcutSettingsDialog(HWND parent, const BarItem& item, ShortcutDialogOwner& owner) noexcept {
    const UINT64 identity = item.identity;
    INT_PTR result = -1;
    ShortcutSettingsDialog::Edit edit;
    try {
        ShortcutSettingsDialog dialog(item);
        result = dialog.ShowModal(parent);
        if (result == IDOK) edit = dialog.Result();
    } catch (...) {
        ::SetLastError(ERROR_OUTOFMEMORY);
        return -1;
    }
    if (result != IDOK) return result;
    // The dialog's loop may have ended the bar: the item is looked for anew.
    BarItem* found = owner.FindItem(identity);
    if (!found) return IDABORT;
    ApplyShortcutEdit(*found, edit);
    owner.RepaintBar();
    owner.SaveItems();
    return IDOK;
}
