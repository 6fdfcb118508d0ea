// The drawing surfaces a bar window keeps between paints: the row surface that
// every row is composed on, the surface a picture is blended on before it is
// scaled, and the DC a picture is selected into to be read.
//
// Each is a memory DC with a bitmap selected in. A surface is made again when
// it is asked for at another width, taller than it is, or for a target of
// another colour depth; between paints it stays. The bar window frees them
// when it is destroyed.
#pragma once

#include <windows.h>

#include "support/Handles.h"

class RowSurfaces {
public:
    RowSurfaces() noexcept = default;
    RowSurfaces(const RowSurfaces&) = delete;
    RowSurfaces& operator=(const RowSurfaces&) = delete;
    ~RowSurfaces() { Free(); }

    // A memory DC holding a bitmap compatible with target of this width and at
    // least this height (its top-left part is the surface); null when none
    // can be made.
    HDC RowDc(HDC target, int width, int height) noexcept { return row_.Fit(target, width, height, true); }
    // As RowDc, at least width x height.
    HDC BlendDc(HDC target, int width, int height) noexcept { return blend_.Fit(target, width, height, false); }
    // A memory DC compatible with target with no bitmap of ours in it.
    HDC SourceDc(HDC target) noexcept;

    // Frees every surface; the next request makes them again.
    void Free() noexcept;

private:
    class Surface {
    public:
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
    };

    Surface row_;
    Surface blend_;
    UniqueMemoryDc source_;
    int sourceDepth_ = 0;
};
