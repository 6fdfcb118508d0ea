/*
 * Shares icons between threads by counting owners: each SharedIcon points at an Entry, and its
 * owners count changes only under the one process-wide lock. The last Reset destroys the icon and,
 * for a listed entry, takes its key out of the table. CachedShellIcon and CachedFileIcon build a
 * key from location, index, flags and size and pass it to CachedIcon. CachedIcon looks the key up,
 * extracts on a miss without the lock, and checks again before listing. Sources that cannot be
 * shared go through Adopt, which gives an entry that is never listed.
 */
#include "model/IconCache.h"

#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <tuple>

#include "model/ShellPidl.h"
#include "model/SharedPidl.h"

// owners starts at 1 for the holder that creates the entry. location, index, flags and size repeat
// the key, so Reset can rebuild it to erase the entry.
struct SharedIcon::Entry {
    HICON icon = nullptr;
    LONG owners = 1;
    bool cached = false;  // listed in the cache under key
    std::wstring location;
    int index = 0;
    UINT flags = 0;
    int size = 0;
};

namespace {

struct IconKey {
    std::wstring location;
    int index;
    UINT flags;
    int size;
    // All four fields are compared in order, so the same file and index at 16 and 32 pixels are
    // two separate entries.
    bool operator<(const IconKey& other) const {
        return std::tie(location, index, flags, size) <
               std::tie(other.location, other.index, other.flags, other.size);
    }
};

// The cache's lock and table live for the life of the process: a static that
// is never destroyed, so no bar ending late meets a table already gone.
struct CacheState {
    std::mutex lock;
    std::map<IconKey, SharedIcon::Entry*> entries;
};

CacheState& State() {
    static CacheState* state = new CacheState;
    return *state;
}

bool Shareable(const IconSource& source) noexcept {
    // An empty location, or either flag set, means the key would not name a reusable icon.
    return !source.location.empty() && !(source.flags & (GIL_NOTFILENAME | GIL_DONTCACHE));
}

}  // namespace

SharedIcon::SharedIcon(const SharedIcon& other) noexcept : entry_(other.entry_) {
    if (entry_) {
        std::lock_guard<std::mutex> hold(State().lock);
        ++entry_->owners;
    }
}

SharedIcon& SharedIcon::operator=(const SharedIcon& other) noexcept {
    if (this != &other) {
        // The copy takes its share under the lock before the move drops the old one. If both
        // holders already share an entry with 2 owners, the count goes 3 then back to 2 and never
        // reaches zero.
        SharedIcon copy(other);
        *this = std::move(copy);
    }
    return *this;
}

SharedIcon& SharedIcon::operator=(SharedIcon&& other) noexcept {
    if (this != &other) {
        Reset();
        entry_ = other.entry_;
        other.entry_ = nullptr;
    }
    return *this;
}

SharedIcon SharedIcon::Adopt(HICON icon) noexcept {
    if (!icon) return SharedIcon();
    // Adopt takes the icon over in every case, so it is destroyed here when no entry can be had.
    Entry* entry = new (std::nothrow) Entry;
    if (!entry) {
        ::DestroyIcon(icon);
        return SharedIcon();
    }
    entry->icon = icon;
    return SharedIcon(entry);
}

HICON SharedIcon::Get() const noexcept { return entry_ ? entry_->icon : nullptr; }

void SharedIcon::Reset() noexcept {
    Entry* entry = entry_;
    entry_ = nullptr;
    if (!entry) return;
    {
        CacheState& state = State();
        std::lock_guard<std::mutex> hold(state.lock);
        // The last owner takes the key out while still holding the lock, so no lookup can hand out
        // an entry that is about to be destroyed.
        if (--entry->owners > 0) return;
        if (entry->cached) {
            try {
                state.entries.erase(IconKey{entry->location, entry->index, entry->flags, entry->size});
            } catch (...) {
            }
        }
    }
    ::DestroyIcon(entry->icon);
    delete entry;
}

namespace {

// The icon listed under key, or the one make gives (then listed under key).
template <typename Make>
SharedIcon CachedIcon(IconKey key, const Make& make) noexcept {
    CacheState& state = State();
    try {
        {
            std::lock_guard<std::mutex> hold(state.lock);
            auto found = state.entries.find(key);
            if (found != state.entries.end()) {
                // The count is raised before the lock is let go, so a concurrent last Reset cannot
                // free the entry being returned.
                ++found->second->owners;
                return SharedIcon::Listed(found->second);
            }
        }
        // Made outside the lock: a slow extractor holds up no other bar.
        UniqueHIcon made = make();
        if (!made) return SharedIcon();
        std::unique_ptr<SharedIcon::Entry> entry(new SharedIcon::Entry);
        entry->location = key.location;
        entry->index = key.index;
        entry->flags = key.flags;
        entry->size = key.size;
        std::lock_guard<std::mutex> hold(state.lock);
        // The lock was let go while make ran, so the table is searched again. On a hit, the unused
        // entry is freed by its unique_ptr.
        auto found = state.entries.find(key);
        if (found != state.entries.end()) {
            // Another thread made the same icon meanwhile: its copy is used.
            ++found->second->owners;
            return SharedIcon::Listed(found->second);
        }
        // The key is listed before the entry and icon leave their owners. If emplace throws, the
        // unique_ptr frees the entry and the catch returns no icon.
        state.entries.emplace(std::move(key), entry.get());
        entry->icon = made.Release();
        entry->cached = true;
        return SharedIcon::Listed(entry.release());
    } catch (...) {
        return SharedIcon();
    }
}

}  // namespace

SharedIcon CachedShellIcon(const ShellPidl& item, int size) noexcept {
    IconSource source;
    if (!item.FindIconSource(source)) return SharedIcon();
    // Each call extracts a fresh icon, owned by the returned holder alone.
    if (!Shareable(source)) return SharedIcon::Adopt(ExtractIconAt(source, size).Release());
    try {
        return CachedIcon(IconKey{source.location, source.index, source.flags, size},
                          [&] { return ExtractIconAt(source, size); });
    } catch (...) {
        return SharedIcon();
    }
}

SharedIcon CachedFileIcon(const wchar_t* location, int index, int size) noexcept {
    if (!location || !*location) return SharedIcon();
    try {
        // Listed with GIL_NOTFILENAME, which no shared shell icon carries.
        return CachedIcon(IconKey{location, index, GIL_NOTFILENAME, size}, [&] {
            UniqueHIcon icon;
            ::SHDefExtractIconW(location, index, 0, icon.Put(), nullptr, MAKELONG(size, size));
            return icon;
        });
    } catch (...) {
        return SharedIcon();
    }
}

size_t CachedIconCount() noexcept {
    CacheState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    // Only listed entries count, so icons made through Adopt are not included.
    return state.entries.size();
}

SharedIcon CachedShellIcon(const SharedPidl& item, int size) noexcept { return CachedShellIcon(item.Shell(), size); }
