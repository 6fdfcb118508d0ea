/*
 * Implements the band test helpers: bands created in this process through
 * BandObject::CreateInstance, a bar's rows read back from its list box, the shell's editing names
 * of the first-start folders, and counts used to detect leaks. Where the usual calls answer 0
 * under Wine, the counts are read from process structures instead: the GDI handle table found
 * through the PEB, the system's handle list, and a walk of the address space with VirtualQuery.
 */
#include "BandTesting.h"

#include <winternl.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/Handles.h"
#include "support/MessagePump.h"
#include "support/Registration.h"

namespace bandtest {

LocalBand::LocalBand() {
    // A failed create leaves band_ null, which Made reports; nothing throws.
    if (SUCCEEDED(BandObject::CreateInstance(nullptr, IID_IUnknown, unknown_.PutVoid())) && unknown_) {
        // IUnknown is the object's first interface, IRailstrip.
        band_ = static_cast<BandObject*>(static_cast<IRailstrip*>(unknown_.Get()));
    }
}

std::vector<Row> ReadRows(HWND bar) {
    std::vector<Row> rows;
    const LRESULT count = ::SendMessageW(bar, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        Row row;
        const LRESULT length = ::SendMessageW(bar, LB_GETTEXTLEN, WPARAM(i), 0);
        // LB_GETTEXTLEN gives a negative LB_ERR for a bad index; otherwise the buffer gets one
        // extra character for the terminator LB_GETTEXT writes, then is cut back to the length.
        if (length >= 0) {
            row.text.resize(size_t(length) + 1);
            ::SendMessageW(bar, LB_GETTEXT, WPARAM(i), LPARAM(&row.text[0]));
            row.text.resize(size_t(length));
        }
        row.data = ::SendMessageW(bar, LB_GETITEMDATA, WPARAM(i), 0);
        row.height = int(::SendMessageW(bar, LB_GETITEMHEIGHT, WPARAM(i), 0));
        rows.push_back(row);
    }
    return rows;
}

namespace {

std::wstring EditingName(int csidl) {
    LPITEMIDLIST list = nullptr;
    // Each shell step that fails gives "?" in place of a name, so the list always has one entry
    // per folder.
    if (FAILED(::SHGetSpecialFolderLocation(nullptr, csidl, &list)) || !list) return L"?";
    UniqueCoTaskMem owner(list);
    ComPtr<IShellFolder> parent;
    LPCITEMIDLIST last = nullptr;
    // The last ID that SHBindToParent returns points into list, so owner must outlive the calls
    // below.
    if (FAILED(::SHBindToParent(list, IID_IShellFolder, parent.PutVoid(), &last))) return L"?";
    STRRET name{};
    if (FAILED(parent->GetDisplayNameOf(last, SHGDN_FOREDITING, &name))) return L"?";
    wchar_t buffer[MAX_PATH] = {};
    if (FAILED(::StrRetToBufW(&name, last, buffer, MAX_PATH))) return L"?";
    return buffer;
}

}  // namespace

std::vector<std::wstring> DefaultFolderNames() {
    std::vector<std::wstring> names;
    for (int csidl : {CSIDL_DRIVES, CSIDL_DESKTOP, CSIDL_CONTROLS, CSIDL_NETWORK, CSIDL_PRINTERS,
                      CSIDL_BITBUCKET})
        names.push_back(EditingName(csidl));
    return names;
}

namespace {

// One entry of the GDI handle table as the platform lays it out for 64-bit
// processes; an entry with a type holds a live object.
struct GdiTableEntry {
    UINT64 object;
    ULONG owner;
    USHORT unique;
    UCHAR type;
    UCHAR flags;
    UINT64 user;
};
// 8 + 4 + 2 + 1 + 1 + 8 = 24 bytes with no padding, so indexing table steps over whole entries.
static_assert(sizeof(GdiTableEntry) == 24, "GDI handle table entry");
constexpr size_t kGdiTableEntries = 0x10000;
constexpr size_t kPebGdiTableOffset = 0xF8;  // PEB.GdiSharedHandleTable (x64)

BOOL CALLBACK CountWindow(HWND, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

BOOL CALLBACK CountTopLevelWindow(HWND hwnd, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    ::EnumChildWindows(hwnd, CountWindow, count);
    return TRUE;
}

}  // namespace

int LiveGdiObjectCount() {
#ifdef _WIN64
    using QueryProcess = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
    auto query = reinterpret_cast<QueryProcess>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    PROCESS_BASIC_INFORMATION basic{};
    // A missing export or a nonzero NTSTATUS gives -1, the same answer as a missing table.
    if (!query || query(::GetCurrentProcess(), ProcessBasicInformation, &basic, sizeof(basic), nullptr) != 0)
        return -1;
    const BYTE* peb = reinterpret_cast<const BYTE*>(basic.PebBaseAddress);
    // The PEB holds the table's address at that offset; each entry is then checked for a nonzero
    // type.
    const auto* table = *reinterpret_cast<const GdiTableEntry* const*>(peb + kPebGdiTableOffset);
    if (!table) return -1;
    int live = 0;
    for (size_t i = 0; i < kGdiTableEntries; ++i)
        if (table[i].type != 0) ++live;
    return live;
#else
    return -1;
#endif
}

int ThreadWindowCount() {
    int count = 0;
    ::EnumThreadWindows(::GetCurrentThreadId(), CountTopLevelWindow, LPARAM(&count));
    return count;
}

namespace {

// SystemHandleInformation (16) of NtQuerySystemInformation: every open handle
// of the system, one entry per handle with its process ID.
struct SystemHandleEntry {
    USHORT process;
    USHORT creatorBackTraceIndex;
    UCHAR objectType;
    UCHAR attributes;
    USHORT handle;
    void* object;
    ACCESS_MASK access;
};
struct SystemHandleList {
    ULONG count;
    SystemHandleEntry entries[1];
};

long long HandlesInSystemList() {
    using QuerySystem = LONG(NTAPI*)(ULONG, PVOID, ULONG, PULONG);
    auto query = reinterpret_cast<QuerySystem>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    if (!query) return -1;
    // Starts at 1 << 20 = 1048576 bytes; on a length mismatch it grows to the larger of double the
    // size or the reported need plus 4096, for at most 8 tries, since the list can grow between
    // calls.
    std::vector<BYTE> buffer(1 << 20);
    for (int attempt = 0; attempt < 8; ++attempt) {
        ULONG needed = 0;
        const LONG status = query(16, buffer.data(), ULONG(buffer.size()), &needed);
        if (status == LONG(0xC0000004)) {  // STATUS_INFO_LENGTH_MISMATCH
            buffer.resize(std::max<size_t>(buffer.size() * 2, needed + 4096));
            continue;
        }
        if (status != 0) return -1;
        const auto* list = reinterpret_cast<const SystemHandleList*>(buffer.data());
        // The process ID is cut to 16 bits to match the entry's process field.
        const USHORT self = USHORT(::GetCurrentProcessId());
        long long count = 0;
        for (ULONG i = 0; i < list->count; ++i)
            if (list->entries[i].process == self) ++count;
        return count;
    }
    return -1;
}

}  // namespace

long long KernelHandleCount() {
    DWORD count = 0;
    // A count of 0 is taken as no answer, and the system's handle list is tried instead.
    if (::GetProcessHandleCount(::GetCurrentProcess(), &count) && count > 0) return count;
    return HandlesInSystemList();
}

unsigned long long PrivateBytes() {
    unsigned long long total = 0;
    MEMORY_BASIC_INFORMATION region{};
    const BYTE* at = nullptr;
    // Walks from address 0 one region at a time; the loop ends when VirtualQuery fails past the
    // last region or when the next address would not move forward.
    while (::VirtualQuery(at, &region, sizeof(region)) == sizeof(region)) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
        const BYTE* next = static_cast<const BYTE*>(region.BaseAddress) + region.RegionSize;
        if (next <= at) break;
        at = next;
    }
    return total;
}

bool WaitUntilNavitrelCanUnload(DWORD timeoutMs) {
    using CanUnloadNow = HRESULT(WINAPI*)();
    auto canUnload = reinterpret_cast<CanUnloadNow>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"navitrel.dll"), "DllCanUnloadNow")));
    // Without the export, canUnload is null and the function returns false without waiting.
    return canUnload && testsupport::PumpUntil([canUnload] { return canUnload() == S_OK; }, timeoutMs);
}

void RequireRegistration() {
    // An ASSERT in a void helper ends only this function; the calling test keeps running unless it
    // checks for a fatal failure.
    ASSERT_EQ(testsupport::EnsureNavitrelRegistered(), S_OK);
}

}  // namespace bandtest
