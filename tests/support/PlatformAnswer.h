// Runs the code's Windows or Wine branch whatever the platform is, for the
// life of this object (process-wide), then lets the code detect it again.
// Only for test programs that link navitrel's code itself.
#pragma once

#include "support/Platform.h"

namespace testsupport {

class ScopedPlatformAnswer {
public:
    explicit ScopedPlatformAnswer(PlatformAnswer answer) { SetPlatformAnswer(answer); }
    ~ScopedPlatformAnswer() { SetPlatformAnswer(PlatformAnswer::Detected); }
    ScopedPlatformAnswer(const ScopedPlatformAnswer&) = delete;
    ScopedPlatformAnswer& operator=(const ScopedPlatformAnswer&) = delete;
};

}  // namespace testsupport
