// Owning holder of one absolute shell item identifier list, with the shell
// operations the bar needs on it, and the shell-allocator helpers.
#pragma once

#include <windows.h>
#include <shlobj.h>
#include <atomic>
#include <string>

#include "support/ComPtr.h"
#include "support/Handles.h"

// Display names are read into this many characters (a longer name is cut to 261).
constexpr int kDisplayNameChars = 262;

// Frees a list made by the shell allocator (SHGetMalloc). A list that the
// allocator says it did not make is left alone.
void FreeShellMemory(void* list) noexcept;

// Bytes of a list without its two-byte terminator; 0 for null.
UINT PidlSize(LPCITEMIDLIST list) noexcept;

// The text of a display name the shell returned for item (an identifier
// relative to its folder), cut to 261 characters; the shell memory the STRRET
// may hold is freed. Empty on failure.
std::wstring DisplayNameFromStrRet(STRRET& name, LPCITEMIDLIST item) noexcept;

// Where an item's icon comes from, as its shell extractor says: the file (or
// other location), the index in it and the GIL_* flags of GetIconLocation.
struct IconSource {
    ComPtr<IExtractIconW> extractor;
    std::wstring location;
    int index = 0;
    UINT flags = 0;
};

// The icon of source at size x size pixels, or none.
UniqueHIcon ExtractIconAt(const IconSource& source, int size) noexcept;

class ShellPidl {
public:
    ShellPidl() noexcept = default;
    // Takes over a list in shell-allocator memory.
    explicit ShellPidl(LPITEMIDLIST list) noexcept : list_(list) {}
    ShellPidl(const ShellPidl&) = delete;
    ShellPidl& operator=(const ShellPidl&) = delete;
    ShellPidl(ShellPidl&& other) noexcept;
    ShellPidl& operator=(ShellPidl&& other) noexcept;
    ~ShellPidl();

    // Frees the list held so far, then holds the given one.
    void Attach(LPITEMIDLIST list) noexcept;
    // Hands the list back without freeing it; the holder is empty afterwards.
    LPITEMIDLIST Detach() noexcept;
    LPITEMIDLIST Get() const noexcept { return list_; }
    bool Empty() const noexcept { return list_ == nullptr; }

    // Replaces the held list by the one parsed from text (desktop folder's
    // ParseDisplayName); false and empty when parsing fails.
    bool ParsePath(const wchar_t* text) noexcept;
    // A new copy in shell-allocator memory owned by the caller; null when empty
    // or out of memory.
    LPITEMIDLIST CopyOut() const noexcept;
    // SHBindToParent: the last identifier points into the held list.
    HRESULT BindToParent(IShellFolder** folder, LPCITEMIDLIST* last) const noexcept;
    // SHGDN_FORPARSING (whole) / SHGDN_FOREDITING (cut to 261) names; empty on any failure.
    // The parsing name of a list never changes while it is held, so the shell
    // is asked once and the answer kept (saving a long bar asks for every row's).
    // Several threads may ask at once: the first answer kept is the one kept.
    std::wstring ParsingName() const noexcept;
    std::wstring EditingName() const noexcept;
    // The item's icon at size x size pixels, or none.
    UniqueHIcon GetIcon(int size) const noexcept;
    // The item's icon extractor and where it says the icon is; false when the
    // item has no extractor or it gives no location.
    bool FindIconSource(IconSource& source) const noexcept;
    // The parent folder's GetUIObjectOf for the last identifier.
    HRESULT GetUIObject(HWND owner, REFIID riid, void** out) const noexcept;
    // Runs the default command of the item's context menu. The caller has zeroed
    // info and set nShow and ptInvoke; the rest is filled here.
    bool InvokeDefaultCommand(HWND owner, CMINVOKECOMMANDINFOEX& info) const noexcept;

private:
    std::wstring DisplayName(DWORD flags) const noexcept;

    void ForgetParsingName() noexcept;

    LPITEMIDLIST list_ = nullptr;
    // The parsing name of list_, null until the shell gave one; set once and
    // never changed while list_ is held, freed with it.
    mutable std::atomic<wchar_t*> parsingName_{nullptr};
};
