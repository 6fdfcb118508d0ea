/*
 * Walks the address space from zero with VirtualQuery and sums the committed private regions,
 * stopping when a query fails or the next address no longer advances.
 */
#include "ProcessMemory.h"

#include <windows.h>

namespace host {

unsigned long long PrivateBytes() noexcept {
    unsigned long long total = 0;
    MEMORY_BASIC_INFORMATION region{};
    const BYTE* at = nullptr;
    while (::VirtualQuery(at, &region, sizeof(region)) == sizeof(region)) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
        const BYTE* next = static_cast<const BYTE*>(region.BaseAddress) + region.RegionSize;
        if (next <= at) break;
        at = next;
    }
    return total;
}

}  // namespace host
