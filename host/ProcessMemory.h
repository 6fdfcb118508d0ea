// Committed private memory of this process, in bytes: the sum of its
// committed MEM_PRIVATE regions (what GetProcessMemoryInfo calls
// PrivateUsage on Windows; Wine fills that member from swap use). For the
// leak tests and the memory benchmarks.
#pragma once

namespace host {

unsigned long long PrivateBytes() noexcept;

}  // namespace host
