// The drawing surfaces a bar window keeps between paints: the row surface that
// every row is composed on, the surface a picture is blended on before it is
// scaled, and the DC a picture is selected into to be read.
//
// Each is a memory DC with a bitmap selected in. The row surface is a 32-bit
// pixel surface (a DIB section), which copies to a target of any colour depth,
// so drawing a row asks nothing of the target's device: a device question on
// every row costs more than the row itself on some drivers. A surface is made
// again when it is asked for at another width or taller than it is, and the
// blend surface also for a target of another colour depth; between paints they
// stay. The bar window frees them when it is destroyed.
#pragma once

#include <windows.h>

#include "support/Handles.h"

class RowSurfaces {
public:
    RowSurfaces() noexcept = default;
    RowSurfaces(const RowSurfaces&) = delete;
    RowSurfaces& operator=(const RowSurfaces&) = delete;
    ~RowSurfaces() { Free(); }

    // A memory DC holding a 32-bit pixel surface of this width and at least
    // this height (its top-left part is the surface); null when none can be made.
    HDC RowDc(HDC target, int width, int height) noexcept { return row_.Fit(target, width, height, true); }
    // A memory DC holding a bitmap compatible with target of at least
    // width x height.
    HDC BlendDc(HDC target, int width, int height) noexcept { return blend_.Fit(target, width, height, false); }

    // A memory DC compatible with target with no bitmap of ours in it.
    HDC SourceDc(HDC target) noexcept;

    // Frees every surface; the next request makes them again.
    void Free() noexcept;

private:
    class Surface {
    public:
        explicit Surface(bool pixels) noexcept : pixels_(pixels) {}
        ~Surface() { Free(); }
        HDC Fit(HDC target, int width, int height, bool exactWidth) noexcept;
        void Free() noexcept;

    private:
        UniqueMemoryDc dc_;
        UniqueHBitmap bitmap_;
        HGDIOBJ original_ = nullptr;
        int width_ = 0;
        int height_ = 0;
        int depth_ = 0;
        const bool pixels_;  // a 32-bit pixel surface, whatever the target's depth
    };

    Surface row_{true};
    Surface blend_{false};
    UniqueMemoryDc source_;
    int sourceDepth_ = 0;
};
