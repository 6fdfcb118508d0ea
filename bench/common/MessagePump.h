// This thread's messages delivered while a benchmark waits: the bar it hosts
// lives on this thread and does its work in these messages.
#pragma once

#include <functional>

namespace bench {

// Delivers messages for ms milliseconds.
void PumpFor(double ms);
// Delivers messages until done() is true (tried after each message and at
// least every 5 ms) or timeoutMs passed; whether done() came true.
bool PumpUntil(const std::function<bool()>& done, double timeoutMs);

}  // namespace bench
