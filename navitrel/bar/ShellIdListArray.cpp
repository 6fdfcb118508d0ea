/*
 * Checks and reads the Shell IDList Array block. IsWholeShellIdListArray checks the count, each
 * offset and each identifier list against the block's size. ReadShellIdListArray combines the
 * parent list with each item list into absolute lists. WithShellItemsBlock gets the block from an
 * IDataObject as global memory, locks it and hands it to either of them, so a block is checked
 * whole before anything in it is followed.
 */
#include "bar/ShellIdListArray.h"

#include <shlobj.h>
#include <cstring>

namespace {

// Longest list walked: a list is a chain of identifiers, each at least 2 bytes.
constexpr SIZE_T kMaxIdentifiers = 0x10000;

UINT ReadUint(const BYTE* at) noexcept {
    UINT value = 0;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

// Whether a whole identifier list, with its terminator, lies in the block from offset.
bool ListFits(const BYTE* block, SIZE_T size, SIZE_T offset) noexcept {
    // Each identifier starts with its byte count, and a count of 0 ends the list. For example,
    // with size 10 and offset 8 only the 2-byte terminator fits: a 0 there is whole, while a count
    // of 4 moves to 12 and fails the next check.
    SIZE_T at = offset;
    for (SIZE_T n = 0; n < kMaxIdentifiers; ++n) {
        if (at > size || size - at < sizeof(USHORT)) return false;
        USHORT cb = 0;
        std::memcpy(&cb, block + at, sizeof(cb));
        if (cb == 0) return true;
        // A count below 2 would not move past its own field, so the walk would stay in place.
        if (cb < sizeof(USHORT)) return false;
        at += cb;
    }
    // A chain of kMaxIdentifiers identifiers with no terminator is refused.
    return false;
}

// Owner of a medium from IDataObject::GetData.
class StgMediumOwner {
public:
    StgMediumOwner() noexcept = default;
    StgMediumOwner(const StgMediumOwner&) = delete;
    StgMediumOwner& operator=(const StgMediumOwner&) = delete;
    ~StgMediumOwner() { ::ReleaseStgMedium(&medium_); }
    STGMEDIUM* Put() noexcept { return &medium_; }
    const STGMEDIUM& Get() const noexcept { return medium_; }

private:
    STGMEDIUM medium_{};
};

// GlobalLock for one scope.
class GlobalLockScope {
public:
    explicit GlobalLockScope(HGLOBAL memory) noexcept
        : memory_(memory), data_(memory ? static_cast<const BYTE*>(::GlobalLock(memory)) : nullptr) {}
    GlobalLockScope(const GlobalLockScope&) = delete;
    GlobalLockScope& operator=(const GlobalLockScope&) = delete;
    ~GlobalLockScope() {
        if (data_) ::GlobalUnlock(memory_);
    }
    const BYTE* Data() const noexcept { return data_; }

private:
    HGLOBAL memory_;
    const BYTE* data_;
};

}  // namespace

CLIPFORMAT ShellIdListArrayFormat() noexcept {
    static const CLIPFORMAT format = static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(L"Shell IDList Array"));
    return format;
}

FORMATETC ShellIdListArrayFormatEtc() noexcept {
    return FORMATETC{ShellIdListArrayFormat(), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

bool OffersShellItems(IDataObject* data) noexcept {
    if (!data) return false;
    FORMATETC format = ShellIdListArrayFormatEtc();
    return data->QueryGetData(&format) == S_OK;
}

bool IsWholeShellIdListArray(const BYTE* block, SIZE_T size) noexcept {
    if (!block || size < 2 * sizeof(UINT)) return false;
    const UINT count = ReadUint(block);
    // cidl, then cidl + 1 offsets.
    const SIZE_T slots = (size - sizeof(UINT)) / sizeof(UINT);
    if (count >= slots) return false;
    // Slot 0 holds the parent's offset and slots 1 to count hold the items'; every list is walked,
    // including the parent's.
    for (UINT i = 0; i <= count; ++i) {
        const UINT offset = ReadUint(block + sizeof(UINT) * (1 + i));
        if (!ListFits(block, size, offset)) return false;
    }
    return true;
}

bool ReadShellIdListArray(const BYTE* block, SIZE_T size, std::vector<ShellPidl>& lists, size_t maxItems,
                          size_t* count) noexcept {
    lists.clear();
    if (count) *count = 0;
    if (!IsWholeShellIdListArray(block, size)) return false;
    const UINT named = ReadUint(block);
    if (count) *count = named;
    // count reports every item the block names, even when maxItems lets fewer be taken.
    const UINT taken = named < maxItems ? named : UINT(maxItems);
    const auto* parent = reinterpret_cast<LPCITEMIDLIST>(block + ReadUint(block + sizeof(UINT)));
    try {
        // reserve and emplace_back can throw when memory runs short. The catch empties lists and
        // returns false, so the function can stay noexcept.
        lists.reserve(taken);
        for (UINT i = 0; i < taken; ++i) {
            const auto* item =
                reinterpret_cast<LPCITEMIDLIST>(block + ReadUint(block + sizeof(UINT) * (2 + i)));
            // A list the shell cannot combine (memory short) is left out.
            if (LPITEMIDLIST combined = ::ILCombine(parent, item)) lists.emplace_back(combined);
        }
    } catch (...) {
        lists.clear();
        return false;
    }
    return true;
}

namespace {

// The block data gives in the format, locked for one look at it.
template <class Look>
ShellItemsResult WithShellItemsBlock(IDataObject* data, Look look) noexcept {
    if (!data) return ShellItemsResult::NoFormat;
    FORMATETC format = ShellIdListArrayFormatEtc();
    StgMediumOwner medium;
    // A failed GetData and a medium in other storage are both reported as NoFormat.
    if (FAILED(data->GetData(&format, medium.Put())) || medium.Get().tymed != TYMED_HGLOBAL)
        return ShellItemsResult::NoFormat;
    HGLOBAL memory = medium.Get().hGlobal;
    // The lock is undone before the medium is released, because locals are destroyed in reverse
    // order.
    GlobalLockScope lock(memory);
    if (!lock.Data()) return ShellItemsResult::Malformed;
    // GlobalSize, not the array's own fields, bounds every read of the block.
    return look(lock.Data(), ::GlobalSize(memory)) ? ShellItemsResult::Read : ShellItemsResult::Malformed;
}

}  // namespace

ShellItemsResult ReadShellItems(IDataObject* data, std::vector<ShellPidl>& lists, size_t maxItems,
                                size_t* count) noexcept {
    // These are cleared first, so a NoFormat result also leaves lists empty and count at 0.
    lists.clear();
    if (count) *count = 0;
    return WithShellItemsBlock(data, [&](const BYTE* block, SIZE_T size) {
        return ReadShellIdListArray(block, size, lists, maxItems, count);
    });
}

ShellItemsResult CheckShellItems(IDataObject* data) noexcept {
    return WithShellItemsBlock(data, [](const BYTE* block, SIZE_T size) { return IsWholeShellIdListArray(block, size); });
}
