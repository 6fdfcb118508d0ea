// The clipboard format "Shell IDList Array" (a CIDA): the parent folder's
// absolute identifier list followed by each item's list relative to it.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <cstdint>
#include <vector>

#include "model/ShellPidl.h"

// The registered clipboard format "Shell IDList Array".
CLIPFORMAT ShellIdListArrayFormat() noexcept;
// How the format is asked for: global memory, content aspect, all of it.
FORMATETC ShellIdListArrayFormatEtc() noexcept;

// Whether data offers the format (QueryGetData).
bool OffersShellItems(IDataObject* data) noexcept;

// Whether a block of size bytes is a whole array: its count, every offset and
// every list (with its terminator) lie inside it. Nothing outside is read.
bool IsWholeShellIdListArray(const BYTE* block, SIZE_T size) noexcept;

// The absolute list of every item of a block of size bytes, in the block's
// order, at most maxItems of them (count tells how many the block names). A
// block that is not whole is refused (false, lists empty).
bool ReadShellIdListArray(const BYTE* block, SIZE_T size, std::vector<ShellPidl>& lists,
                          size_t maxItems = SIZE_MAX, size_t* count = nullptr) noexcept;

enum class ShellItemsResult { Read, NoFormat, Malformed };
// The items data gives in the format (GetData), at most maxItems of them
// (count tells how many it names); the medium is released here.
ShellItemsResult ReadShellItems(IDataObject* data, std::vector<ShellPidl>& lists, size_t maxItems = SIZE_MAX,
                                size_t* count = nullptr) noexcept;
// Whether data's array, if it offers one, is whole: NoFormat when it offers
// none, Malformed when what it gives reaches past its end.
ShellItemsResult CheckShellItems(IDataObject* data) noexcept;
