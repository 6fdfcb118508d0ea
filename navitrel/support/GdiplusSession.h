// GDI+ started for one scope: the bar window for its drawing, a worker that
// reads pictures on its own thread, the test and tool programs. The session
// ends (GdiplusShutdown) with its owner; declare it before everything that
// draws with it.
#pragma once

#include <windows.h>
#include <gdiplus.h>

#include "support/GdiplusHandles.h"

class GdiplusSession {
public:
    // Starts GDI+ with the default start-up input. A start that fails leaves
    // the session without GDI+ (Started false); only drawing is then missing.
    GdiplusSession() noexcept {
        Gdiplus::GdiplusStartupInput input;
        ULONG_PTR token = 0;
        if (Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok) token_.Reset(token);
    }
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;

    bool Started() const noexcept { return token_.Valid(); }

private:
    UniqueGdiplusToken token_;
};
