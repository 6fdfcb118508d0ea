/*
 * Records the pixels each window is given through UpdateLayeredWindow, by pointing one module's
 * import slot for that call at RecordingUpdate, which copies the update's source rectangle into a
 * per-window picture and then forwards the call to the saved system entry. The pictures live in a
 * map keyed by window handle, guarded by one mutex shared by the recorder and LastLayeredPicture,
 * which hands out a copy. RecordLayeredUpdates must run before the updates that are to be
 * recorded, and shown code never removes an entry.
 */
#include "LayeredRecorder.h"

#include <map>
#include <mutex>

#include "support/EntryFirewall.h"
#include "support/Handles.h"

namespace shots {

namespace {

using UpdateLayeredWindowProc = BOOL(WINAPI*)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*,
                                               DWORD);

// Held by both the recorder and LastLayeredPicture, so a reader never copies a picture while it is
// being written.
std::mutex recordLock;
// operator[] in RecordingUpdate creates an entry on a window's first update; shown code never
// erases one.
std::map<HWND, LayeredPicture> recorded;
// The slot's previous target, saved when the slot is rewritten; RecordingUpdate forwards every
// call to it.
UpdateLayeredWindowProc systemUpdate = nullptr;

// The source rectangle of an update, copied with its alpha into a top-down
// 32-bit section of our own (a section of the same format copies verbatim).
void RecordPicture(LayeredPicture& picture, HDC source, const POINT* origin, const SIZE* size) {
    // A zero or negative size copies nothing and leaves the window's earlier picture in place.
    if (size->cx <= 0 || size->cy <= 0) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = size->cx;
    // A negative height makes the section top-down, so the first row of pixels is the top of the
    // picture.
    info.bmiHeader.biHeight = -size->cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    UniqueHBitmap copy(::CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    UniqueMemoryDc memory(::CreateCompatibleDC(source));
    // Any failed allocation leaves the picture as it was.
    if (!copy || !memory || !bits) return;
    {
        SelectScope select(memory.Get(), copy.Get());
        // A null origin reads from the source's point (0, 0).
        if (!::BitBlt(memory.Get(), 0, 0, size->cx, size->cy, source, origin ? origin->x : 0, origin ? origin->y : 0,
                      SRCCOPY))
            return;
        ::GdiFlush();
    }
    // The bits are read only after GdiFlush, because GDI may batch the BitBlt and the section
    // could otherwise still be unwritten.
    const auto* pixels = static_cast<const uint32_t*>(bits);
    picture.width = size->cx;
    picture.height = size->cy;
    // The count is computed in size_t, so 200 x 30 yields 6000 pixels, copied before the section
    // is freed on return.
    picture.pixels.assign(pixels, pixels + size_t(size->cx) * size->cy);
}

BOOL WINAPI RecordingUpdate(HWND hwnd, HDC screen, POINT* position, SIZE* size, HDC source, POINT* origin,
                            COLORREF key, BLENDFUNCTION* blend, DWORD flags) {
    // What cannot be recorded is left out; the window is updated all the same.
    GuardedEntry(
        [&] {
            std::lock_guard<std::mutex> lock(recordLock);
            // The entry exists even if no pixels get copied, so it may hold only a constant alpha;
            // LastLayeredPicture treats empty pixels as no picture.
            LayeredPicture& picture = recorded[hwnd];
            // Without a blend the previous constant alpha, 255 at first, is kept.
            if (blend) picture.constantAlpha = blend->SourceConstantAlpha;
            if (source && size) RecordPicture(picture, source, origin, size);
            return true;
        },
        [] { return false; });
    return systemUpdate(hwnd, screen, position, size, source, origin, key, blend, flags);
}

}  // namespace

// Walks the module's import directory to the user32.dll descriptor, finds UpdateLayeredWindow by
// name in the name thunks and rewrites the parallel slot in the bound address array. False for a
// null module, no import directory or no such import.
bool RecordLayeredUpdates(HMODULE module) {
    if (!module) return false;
    auto* base = reinterpret_cast<BYTE*>(module);
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!directory.VirtualAddress) return false;
    for (auto* import = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         import->Name; ++import) {
        if (::lstrcmpiA(reinterpret_cast<const char*>(base + import->Name), "user32.dll") != 0) continue;
        // Without the name array the imports cannot be matched by name, so that descriptor is
        // skipped.
        if (!import->OriginalFirstThunk) continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->OriginalFirstThunk);
        auto* entries = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++entries) {
            // Ordinal imports carry no name to compare.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (::lstrcmpA(reinterpret_cast<const char*>(byName->Name), "UpdateLayeredWindow") != 0) continue;
            DWORD protection = 0;
            if (!::VirtualProtect(&entries->u1.Function, sizeof(entries->u1.Function), PAGE_READWRITE, &protection))
                return false;
            // A second call on the same module finds the slot already pointing at the recorder and
            // keeps systemUpdate, which would otherwise become the recorder itself and recurse.
            if (reinterpret_cast<UpdateLayeredWindowProc>(entries->u1.Function) != &RecordingUpdate) {
                systemUpdate = reinterpret_cast<UpdateLayeredWindowProc>(entries->u1.Function);
                entries->u1.Function = reinterpret_cast<ULONG_PTR>(&RecordingUpdate);
            }
            ::VirtualProtect(&entries->u1.Function, sizeof(entries->u1.Function), protection, &protection);
            return true;
        }
    }
    return false;
}

// False when the window never updated through the recorder or only a constant alpha was recorded.
bool LastLayeredPicture(HWND hwnd, LayeredPicture& out) {
    std::lock_guard<std::mutex> lock(recordLock);
    auto found = recorded.find(hwnd);
    if (found == recorded.end() || found->second.pixels.empty()) return false;
    out = found->second;
    return true;
}

}  // namespace shots
