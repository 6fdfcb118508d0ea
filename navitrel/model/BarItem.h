// One shortcut entry of the bar: the item data of a shortcut (or spacer) row.
#pragma once

#include <windows.h>
#include <memory>
#include <string>

#include "model/IconCache.h"
#include "model/SharedPidl.h"
#include "support/Handles.h"
#include "support/SharedText.h"

// Image path of an item without a custom image.
extern const wchar_t kNoImagePath[];  // L"/0"
// The same, as the text every record starts with (no memory per record).
extern const SharedText::Constant<3> kNoImagePathText;
// An image path as a record holds it: kNoImagePath is the constant above.
// Raises std::bad_alloc when memory is short.
SharedText ImagePathText(std::wstring_view path);

struct BarItem {
    std::wstring name;         // caption drawn on the bar
    SharedPidl target;         // the shell item opened (shared with other rows); empty only in the spacer's record
    SharedIcon icon;           // the shell's icon of the target (one share of it), or none
    UniqueHBitmap imageBitmap; // custom image (32-bit with alpha), or none
    SharedText imagePath{kNoImagePathText};  // file of the custom image; kNoImagePath for none
    // Who the item is for the icon worker: an icon made for this
    // item reaches the record that carries this identity (moving an entry
    // carries it over), never merely the row at the old index.
    UINT64 identity = NewItemIdentity();

    // The custom image as the bar last drew it (composed on the row's
    // background and scaled to the image box), one for a plain and one for a
    // hot row; made again when the image, background or size changes. Only a
    // row with a custom image has them: made when it is first drawn.
    struct ShownImage {
        UniqueHBitmap bitmap;  // a 32-bit top-down pixel bitmap of edge x edge
        const void* pixels = nullptr;
        HBITMAP from = nullptr;
        COLORREF background = 0;
        int edge = 0;
    };
    mutable std::unique_ptr<ShownImage[]> shownImage;

    static UINT64 NewItemIdentity() noexcept;
    // The stored path of a shortcut whose target did not resolve when the
    // bar was read (target empty): kept and saved back as it was. Empty otherwise.
    SharedText unresolvedPath;
    // The icon is being made in the background; the row shows a placeholder.
    bool iconPending = false;
    // The stored path (unresolvedPath) is being resolved in the background:
    // the target follows, or the row becomes an unavailable one.
    bool targetPending = false;

    BarItem() noexcept = default;
    BarItem(const BarItem&) = delete;
    BarItem& operator=(const BarItem&) = delete;
    // Moving hands all fields over; the source keeps no handle.
    BarItem(BarItem&&) noexcept = default;
    BarItem& operator=(BarItem&&) noexcept = default;

    // Forgets target, icon and image bitmap without freeing them: another
    // record holds them now.
    void ForgetHandles() noexcept;

    // Records alive in the process: made (or moved into) and not yet
    // destroyed. A leak check for tests and benchmarks.
    static long LiveCount() noexcept;

private:
    // Counts the record in LiveCount for its whole life.
    struct Census {
        Census() noexcept;
        Census(const Census&) noexcept : Census() {}
        Census& operator=(const Census&) noexcept { return *this; }
        ~Census();
    };
    Census census_;
};

// A hash of what an entry holds (name, target, stored path, picture): two
// entries with the same content show and save the same.
UINT64 ItemContent(std::wstring_view name, LPCITEMIDLIST target, std::wstring_view unresolvedPath,
                   std::wstring_view imagePath) noexcept;
UINT64 ItemContent(const BarItem& item) noexcept;

// Frees an item: with release its target, icon and image bitmap go too;
// without release only the record and its strings.
void FreeBarItem(BarItem* item, BOOL release) noexcept;
