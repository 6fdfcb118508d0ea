// Shell icons shared by every bar of the process.
//
// An icon is identified by what its shell extractor says about it
// (IExtractIconW::GetIconLocation: file, index and flags) and by its edge in
// pixels. Items whose extractor answers GIL_NOTFILENAME or GIL_DONTCACHE, or
// gives no location, get an icon of their own that is not shared. Each
// SharedIcon is one counted owner; the icon is destroyed with its last owner.
// The cache is locked: bars on several threads and the background icon
// workers use it at once.
#pragma once

#include <windows.h>
#include <string>

class ShellPidl;
class SharedPidl;

class SharedIcon {
public:
    SharedIcon() noexcept = default;
    SharedIcon(const SharedIcon& other) noexcept;
    SharedIcon& operator=(const SharedIcon& other) noexcept;
    SharedIcon(SharedIcon&& other) noexcept : entry_(other.entry_) { other.entry_ = nullptr; }
    SharedIcon& operator=(SharedIcon&& other) noexcept;
    ~SharedIcon() { Reset(); }

    // An icon of its own, owned by this holder alone (not shared). Takes icon over.
    static SharedIcon Adopt(HICON icon) noexcept;

    HICON Get() const noexcept;
    explicit operator bool() const noexcept { return Get() != nullptr; }
    // Gives up this owner's share; the icon goes with its last owner.
    void Reset() noexcept;
    // Gives up this owner's share and owns icon alone instead (taken over).
    void Reset(HICON icon) noexcept { *this = Adopt(icon); }
    // Forgets the share without giving it up: another holder took it over
    // (an item whose handles were copied into another record).
    void Release() noexcept { entry_ = nullptr; }

    struct Entry;
    // One owner of an entry of the cache, already counted (the cache's own use).
    static SharedIcon Listed(Entry* entry) noexcept { return SharedIcon(entry); }

private:
    explicit SharedIcon(Entry* entry) noexcept : entry_(entry) {}
    Entry* entry_ = nullptr;
};

// The item's shell icon at size x size pixels, from the cache when an icon with
// the same identity was made before; none when the shell gives none.
SharedIcon CachedShellIcon(const ShellPidl& item, int size) noexcept;
SharedIcon CachedShellIcon(const SharedPidl& item, int size) noexcept;

// The icon at index of the file location (SHDefExtractIconW) at size x size
// pixels, shared as the shell icons are; none when it cannot be extracted.
SharedIcon CachedFileIcon(const wchar_t* location, int index, int size) noexcept;

// Icons held in the cache right now (for tests and benchmarks).
size_t CachedIconCount() noexcept;
