// A hidden parent window holding a list box made as the bar makes its own:
// owner-drawn rows of variable height that keep their strings.
#pragma once

#include <windows.h>
#include <shlobj.h>
#include <memory>
#include <string>

#include "ShellBlockSpy.h"
#include "model/BarItem.h"
#include "support/ComPtr.h"
#include "support/Handles.h"

class ItemListWindow {
public:
    ItemListWindow() {
        // A message-only parent: no window of the display is needed.
        parent_.Reset(::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 200, 600, HWND_MESSAGE, nullptr,
                                        ::GetModuleHandleW(nullptr), nullptr));
        list_.Reset(::CreateWindowExW(0, L"LISTBOX", L"",
                                      WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT |
                                          LBS_HASSTRINGS | LBS_OWNERDRAWVARIABLE | LBS_NOTIFY,
                                      0, 0, 200, 600, parent_.Get(), nullptr, ::GetModuleHandleW(nullptr),
                                      nullptr));
    }
    ~ItemListWindow() {
        list_.Reset();
        parent_.Reset();
    }
    HWND Get() const { return list_.Get(); }

private:
    UniqueHWnd parent_;
    UniqueHWnd list_;
};

// The raw handles of one item, to see whether they are still alive.
struct ItemHandles {
    HICON icon = nullptr;
    HBITMAP bitmap = nullptr;
    LPITEMIDLIST target = nullptr;
};

inline bool IconAlive(HICON icon) {
    ICONINFO info{};
    if (!::GetIconInfo(icon, &info)) return false;
    UniqueHBitmap color(info.hbmColor);
    UniqueHBitmap mask(info.hbmMask);
    return true;
}

inline bool BitmapAlive(HBITMAP bitmap) { return ::GetObjectType(bitmap) == OBJ_BITMAP; }

// Whether the block the shell allocator gave is still alive (not yet freed).
inline bool ShellBlockAlive(void* block) { return ShellBlockSpy::Instance().Alive(block); }

inline int AliveCount(const ItemHandles& h) {
    return int(IconAlive(h.icon)) + int(BitmapAlive(h.bitmap)) + int(ShellBlockAlive(h.target));
}

// Frees handles that no record owns any more.
inline void FreeOrphans(const ItemHandles& h) {
    UniqueHIcon icon(h.icon);
    UniqueHBitmap bitmap(h.bitmap);
    ComPtr<IMalloc> allocator;
    if (SUCCEEDED(::SHGetMalloc(allocator.Put()))) allocator->Free(h.target);
}

// A shortcut record with a real target (the computer folder), a small icon and
// a small bitmap; handles, when given, receives their raw values.
inline std::unique_ptr<BarItem> MakeTestItem(const wchar_t* name, ItemHandles* handles = nullptr) {
    std::unique_ptr<BarItem> item(new BarItem);
    item->name = name;
    LPITEMIDLIST target = nullptr;
    ::SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &target);
    item->target.Attach(target);
    BYTE andMask[32 * 4];
    BYTE xorMask[32 * 4];
    memset(andMask, 0xFF, sizeof(andMask));
    memset(xorMask, 0, sizeof(xorMask));
    item->icon.Reset(::CreateIcon(nullptr, 32, 32, 1, 1, andMask, xorMask));
    item->imageBitmap.Reset(::CreateBitmap(4, 4, 1, 32, nullptr));
    item->imagePath = L"C:\\pictures\\test.png";
    if (handles) *handles = ItemHandles{item->icon.Get(), item->imageBitmap.Get(), item->target.Get()};
    return item;
}
