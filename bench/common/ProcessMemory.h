// Committed private memory of this process, in bytes: the sum of its
// committed MEM_PRIVATE regions (what GetProcessMemoryInfo calls
// PrivateUsage on Windows; Wine fills that member from swap use).
#pragma once

namespace bench {

unsigned long long PrivateBytes() noexcept;

}  // namespace bench
