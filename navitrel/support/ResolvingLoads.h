// Loads of items files in the process whose local targets are being resolved
// in the background. Icons of rows out of sight wait for them: on a machine
// with few cores, making icons beside resolving targets slows down what makes
// the rows usable. A load holds a ScopedResolvingLoad while it resolves.
#pragma once

#include <atomic>

inline std::atomic<int>& ResolvingLoadCount() noexcept {
    static std::atomic<int> count{0};
    return count;
}

inline bool LoadsResolving() noexcept { return ResolvingLoadCount().load() > 0; }

class ScopedResolvingLoad {
public:
    ScopedResolvingLoad() noexcept { ++ResolvingLoadCount(); }
    ~ScopedResolvingLoad() { End(); }
    ScopedResolvingLoad(const ScopedResolvingLoad&) = delete;
    ScopedResolvingLoad& operator=(const ScopedResolvingLoad&) = delete;

    // Ends the load's part early; once only.
    void End() noexcept {
        if (held_) --ResolvingLoadCount();
        held_ = false;
    }

private:
    bool held_ = true;
};
