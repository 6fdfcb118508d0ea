/*
 * Gives each item record a unique identity from a process-wide atomic counter, counts live records
 * through the Census member's constructor and destructor, and hashes an entry's name, target list
 * bytes, stored path and image path into one content value. ImagePathText maps the no-image path
 * to the lasting constant, so such records allocate no text of their own.
 */
#include "model/BarItem.h"

#include "model/RowMerge.h"

const wchar_t kNoImagePath[] = L"/0";
const SharedText::Constant<3> kNoImagePathText = {{SharedText::kLasting, 2}, L"/0"};

SharedText ImagePathText(std::wstring_view path) {
    return path == kNoImagePath ? SharedText(kNoImagePathText) : SharedText(path);
}

UINT64 BarItem::NewItemIdentity() noexcept {
    static volatile LONG64 last = 0;
    // The counter starts at 0 and is incremented before it is read, so the first identity handed
    // out is 1.
    return UINT64(::InterlockedIncrement64(&last));
}

namespace {

volatile LONG g_liveItems = 0;

}  // namespace

BarItem::Census::Census() noexcept { ::InterlockedIncrement(&g_liveItems); }

BarItem::Census::~Census() { ::InterlockedDecrement(&g_liveItems); }

// Comparing with 0 and exchanging 0 reads the count atomically and never changes it.
long BarItem::LiveCount() noexcept { return ::InterlockedCompareExchange(&g_liveItems, 0, 0); }

void BarItem::ForgetHandles() noexcept {
    target.Release();
    icon.Release();
    imageBitmap.Release();
}

void FreeBarItem(BarItem* item, BOOL release) noexcept {
    if (!item) return;
    // Without release the handles are forgotten first, so delete frees only the record and its
    // strings.
    if (!release) item->ForgetHandles();
    delete item;
}

UINT64 ItemContent(std::wstring_view name, LPCITEMIDLIST target, std::wstring_view unresolvedPath,
                   std::wstring_view imagePath) noexcept {
    return ContentHash().Add(name).Add(target, PidlSize(target)).Add(unresolvedPath).Add(imagePath).Value();
}

UINT64 ItemContent(const BarItem& item) noexcept {
    return ItemContent(item.name, item.target.Get(), item.unresolvedPath, item.imagePath);
}
