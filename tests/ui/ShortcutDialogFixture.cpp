/*
 * Builds the item-dialog test setup: a pictures folder under the scoped application-data folder
 * with a generated red bitmap and a copied icon, and a hidden popup parent whose owner-drawn list
 * box holds the items. AddItem appends items through ItemList with the fixture's settings.
 * RecordingOwner finds, repaints and saves through that same list box and counts each repaint and
 * save. ItemsFileText reads back what SaveItemsFile wrote as UTF-8, and Ready checks that every
 * piece was made.
 */
#include "ShortcutDialogFixture.h"

#include <shlobj.h>

#include "model/ItemList.h"
#include "model/ShortcutItem.h"
#include "persist/ItemImage.h"
#include "persist/ItemsFile.h"
#include "support/TestPaths.h"

namespace dialogtest {

// The item is looked up among the list box's rows by its identity.
BarItem* RecordingOwner::FindItem(UINT64 identity) { return ItemList(list_).Find(identity); }

// InvalidateRect and then UpdateWindow, so the rows are redrawn before the call returns.
void RecordingOwner::RepaintBar() {
    ++repaints;
    ::InvalidateRect(list_, nullptr, TRUE);
    ::UpdateWindow(list_);
}

void RecordingOwner::SaveItems() {
    ++saves;
    // The whole list is written to the items file, not only the changed item.
    SaveItemsFile(list_);
}

ShortcutDialogFixture::ShortcutDialogFixture() {
    folder_ = appData_.Path() + L"\\pictures";
    ::CreateDirectoryW(folder_.c_str(), nullptr);
    testsupport::WriteBitmapFile(RedBitmapFile(), 24, 16, RGB(255, 0, 0));
    ::CopyFileW((testsupport::TestDataFolder() + L"\\items-picture.ico").c_str(), CapitalIconFile().c_str(), FALSE);
    // The parent has no WS_VISIBLE, so the list box is never on screen even though it has the
    // style itself.
    parent_.Reset(::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 400, nullptr, nullptr,
                                    ::GetModuleHandleW(nullptr), nullptr));
    list_.Reset(::CreateWindowExW(0, L"LISTBOX", L"",
                                  WS_CHILD | WS_VISIBLE | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS |
                                      LBS_OWNERDRAWVARIABLE | LBS_NOTIFY,
                                  0, 0, 200, 400, parent_.Get(), nullptr, ::GetModuleHandleW(nullptr), nullptr));
    // owner_ starts with a null list and is rebuilt here, because the list box handle exists only
    // now.
    owner_ = RecordingOwner(list_.Get());
}

ShortcutDialogFixture::~ShortcutDialogFixture() {
    // The rows' items are freed while the list box still exists, and the list is destroyed before
    // its parent.
    ItemList(list_.Get()).FreeAll();
    list_.Reset();
    parent_.Reset();
}

bool ShortcutDialogFixture::Ready() const {
    return gdiplus_.Started() && appData_.Ready() && list_ && testsupport::FileExists(RedBitmapFile()) &&
           testsupport::FileExists(CapitalIconFile());
}

BarItem& ShortcutDialogFixture::AddItem(const std::wstring& imageFile) {
    ShellPidl windows;
    windows.ParsePath(L"C:\\windows");
    std::unique_ptr<BarItem> item = NewShortcutItem(windows.Get());
    item->name = L"Windows";
    // An empty path leaves the item without an image. Any other path is stored even when
    // LoadItemImage gives no bitmap, as for a missing file.
    if (!imageFile.empty()) {
        item->imagePath = imageFile;
        item->imageBitmap = LoadItemImage(imageFile.c_str());
    }
    // The reference is taken before the move: Append takes over the unique_ptr, but the item stays
    // at the same address.
    BarItem& added = *item;
    ItemList(list_.Get(), settings_).Append(std::move(item));
    return added;
}

std::wstring ShortcutDialogFixture::ItemsFileText() const {
    const std::string bytes = testsupport::ReadFileBytes(appData_.ItemsFile());
    // A missing or empty items file gives an empty string.
    if (bytes.empty()) return std::wstring();
    // Two passes: the first, with no output buffer, returns the length in UTF-16 units; for
    // example, 3 UTF-8 bytes for one character give 1.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), int(bytes.size()), nullptr, 0);
    std::wstring text(size_t(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), int(bytes.size()), &text[0], length);
    return text;
}

SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    // A null handle, or a handle GetObjectW cannot read, gives {0, 0}.
    if (!bitmap || !::GetObjectW(bitmap, sizeof(info), &info)) return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight};
}

}  // namespace dialogtest
