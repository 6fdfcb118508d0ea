// One absolute shell item identifier list that never changes, held by many
// owners at once: a bar's row, the process's shared row it came from and the
// rows of every other bar made from that one hold the same list, and each
// owner counts. The list goes with its last owner. Owners may live on several
// threads (bars, the files' watcher, the icon workers): the count is atomic
// and the list's parsing name is kept once for all of them (see ShellPidl).
#pragma once

#include <windows.h>
#include <shlobj.h>
#include <string>

#include "model/ShellPidl.h"

class SharedPidl {
public:
    SharedPidl() noexcept = default;
    SharedPidl(const SharedPidl& other) noexcept;
    SharedPidl& operator=(const SharedPidl& other) noexcept;
    SharedPidl(SharedPidl&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
    SharedPidl& operator=(SharedPidl&& other) noexcept;
    ~SharedPidl() { Reset(); }

    // Takes over a list in shell-allocator memory (freed here when memory is
    // short: the result is empty then).
    static SharedPidl Adopt(LPITEMIDLIST list) noexcept;
    // A first owner of a copy of list; empty when list is null or memory is short.
    static SharedPidl CopyOf(LPCITEMIDLIST list) noexcept;
    // A first owner of the list the shell parses path into (ShellPidl::ParsePath);
    // empty when it does not parse.
    static SharedPidl Parse(const wchar_t* path) noexcept;

    // Gives up this owner's share, then owns list (taken over) alone.
    void Attach(LPITEMIDLIST list) noexcept { *this = Adopt(list); }
    // Gives up this owner's share; the list goes with its last owner.
    void Reset() noexcept;
    // Forgets the share without giving it up: another holder took it over.
    void Release() noexcept { block_ = nullptr; }

    // The list as the shell calls take it; an empty ShellPidl when there is none.
    const ShellPidl& Shell() const noexcept;
    LPITEMIDLIST Get() const noexcept { return Shell().Get(); }
    bool Empty() const noexcept { return Get() == nullptr; }
    // Whether both hold the very same list (not merely equal ones).
    bool SameAs(const SharedPidl& other) const noexcept { return block_ == other.block_; }

    LPITEMIDLIST CopyOut() const noexcept { return Shell().CopyOut(); }
    std::wstring ParsingName() const noexcept { return Shell().ParsingName(); }
    std::wstring EditingName() const noexcept { return Shell().EditingName(); }
    UniqueHIcon GetIcon(int size) const noexcept { return Shell().GetIcon(size); }
    bool FindIconSource(IconSource& source) const noexcept { return Shell().FindIconSource(source); }
    HRESULT BindToParent(IShellFolder** folder, LPCITEMIDLIST* last) const noexcept {
        return Shell().BindToParent(folder, last);
    }
    HRESULT GetUIObject(HWND owner, REFIID riid, void** out) const noexcept {
        return Shell().GetUIObject(owner, riid, out);
    }
    bool InvokeDefaultCommand(HWND owner, CMINVOKECOMMANDINFOEX& info) const noexcept {
        return Shell().InvokeDefaultCommand(owner, info);
    }

private:
    struct Block;
    explicit SharedPidl(Block* block) noexcept : block_(block) {}

    Block* block_ = nullptr;
};
