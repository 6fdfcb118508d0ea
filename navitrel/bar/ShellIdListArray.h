// The clipboard format "Shell IDList Array" (a CIDA): the parent folder's
// absolute identifier list followed by each item's list relative to it.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <vector>

#include "model/ShellPidl.h"

// The registered clipboard format "Shell IDList Array".
CLIPFORMAT ShellIdListArrayFormat() noexcept;
// How the format is asked for: global memory, content aspect, all of it.
FORMATETC ShellIdListArrayFormatEtc() noexcept;

// Whether data offers the format (QueryGetData).
bool OffersShellItems(IDataObject* data) noexcept;

// The absolute list of every item of a block of size bytes, in the block's
// order. A block whose count, offsets or lists reach past its end is refused
// whole (false, lists empty): nothing is read outside the block.
bool ReadShellIdListArray(const BYTE* block, SIZE_T size, std::vector<ShellPidl>& lists) noexcept;

enum class ShellItemsResult { Read, NoFormat, Malformed };
// The items data gives in the format (GetData); the medium is released here.
ShellItemsResult ReadShellItems(IDataObject* data, std::vector<ShellPidl>& lists) noexcept;
