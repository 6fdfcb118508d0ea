#include "model/ShellPidl.h"

#include <shlwapi.h>
#include <shellapi.h>
#include <cstring>
#include <cwchar>
#include <new>
#include <utility>

#include "support/ComPtr.h"
#include "support/Platform.h"

namespace {

// The largest command identifier handed to a context menu.
constexpr UINT kLastMenuCommand = 0x7FF;

// Edge length of an icon's bitmap, 0 when it cannot be read.
int IconEdge(HICON icon) noexcept {
    ICONINFO info{};
    if (!icon || !::GetIconInfo(icon, &info)) return 0;
    UniqueHBitmap color(info.hbmColor);
    UniqueHBitmap mask(info.hbmMask);
    BITMAP bitmap{};
    if (color && ::GetObjectW(color.Get(), sizeof(bitmap), &bitmap)) return bitmap.bmWidth;
    if (mask && ::GetObjectW(mask.Get(), sizeof(bitmap), &bitmap)) return bitmap.bmWidth;
    return 0;
}

// Fills menu with the item's context menu and gives its default command
// identifier, or (UINT)-1 when it has none.
UINT QueryDefaultCommand(IContextMenu* menu, HMENU popup, UINT flags) noexcept {
    if (FAILED(menu->QueryContextMenu(popup, 0, 1, kLastMenuCommand, flags))) return UINT(-1);
    return ::GetMenuDefaultItem(popup, FALSE, 0);
}

// Opens the item as the shell's own default action does: on Wine the item's
// context menu runs nothing for files, the shell's execute path does.
bool OpenThroughShellExecute(LPITEMIDLIST list, HWND owner, int show) noexcept {
    SHELLEXECUTEINFOW execute{};
    execute.cbSize = sizeof(execute);
    execute.fMask = SEE_MASK_INVOKEIDLIST;
    execute.hwnd = owner;
    execute.lpIDList = list;
    execute.nShow = show;
    return ::ShellExecuteExW(&execute) != FALSE;
}

}  // namespace

void FreeShellMemory(void* list) noexcept {
    if (!list) return;
    ComPtr<IMalloc> allocator;
    if (FAILED(::SHGetMalloc(allocator.Put()))) return;
    if (allocator->DidAlloc(list) != 0) allocator->Free(list);
}

UINT PidlSize(LPCITEMIDLIST list) noexcept {
    if (!list) return 0;
    UINT size = 0;
    const BYTE* walk = reinterpret_cast<const BYTE*>(list);
    for (;;) {
        USHORT cb = 0;
        std::memcpy(&cb, walk, sizeof(cb));
        if (cb == 0) break;
        size += cb;
        walk += cb;
    }
    return size;
}

std::wstring DisplayNameFromStrRet(STRRET& name, LPCITEMIDLIST item) noexcept {
    // A name in shell memory is ours to shorten: cut it to what the buffer
    // holds, since some StrRetToBufW versions give nothing at all for a name
    // that does not fit.
    if (name.uType == STRRET_WSTR && name.pOleStr && std::wcslen(name.pOleStr) > kDisplayNameChars - 1)
        name.pOleStr[kDisplayNameChars - 1] = L'\0';
    wchar_t buffer[kDisplayNameChars] = {};
    const HRESULT hr = ::StrRetToBufW(&name, item, buffer, kDisplayNameChars);
    // Others copy what fits and report the buffer as too small.
    if (FAILED(hr) && !(hr == HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER) && buffer[0])) return std::wstring();
    try {
        return std::wstring(buffer);
    } catch (...) {
        return std::wstring();
    }
}

ShellPidl::ShellPidl(ShellPidl&& other) noexcept : parsingName_(other.parsingName_.exchange(nullptr)) {
    list_ = other.list_;
    other.list_ = nullptr;
}

ShellPidl& ShellPidl::operator=(ShellPidl&& other) noexcept {
    if (this != &other) {
        wchar_t* name = other.parsingName_.exchange(nullptr);
        Attach(other.Detach());
        delete[] parsingName_.exchange(name);
    }
    return *this;
}

ShellPidl::~ShellPidl() {
    FreeShellMemory(list_);
    ForgetParsingName();
}

void ShellPidl::ForgetParsingName() noexcept { delete[] parsingName_.exchange(nullptr); }

void ShellPidl::Attach(LPITEMIDLIST list) noexcept {
    if (list == list_) return;
    FreeShellMemory(list_);
    list_ = list;
    ForgetParsingName();
}

LPITEMIDLIST ShellPidl::Detach() noexcept {
    LPITEMIDLIST list = list_;
    list_ = nullptr;
    ForgetParsingName();
    return list;
}

bool ShellPidl::ParsePath(const wchar_t* text) noexcept {
    Attach(nullptr);
    if (!text) return false;
    ComPtr<IShellFolder> desktop;
    if (FAILED(::SHGetDesktopFolder(desktop.Put()))) return false;
    // ParseDisplayName wants a writable string.
    const size_t length = std::wcslen(text);
    wchar_t* buffer = new (std::nothrow) wchar_t[length + 2]();
    if (!buffer) return false;
    std::wmemcpy(buffer, text, length);
    LPITEMIDLIST parsed = nullptr;
    const HRESULT hr = desktop->ParseDisplayName(nullptr, nullptr, buffer, nullptr, &parsed, nullptr);
    delete[] buffer;
    if (FAILED(hr)) {
        FreeShellMemory(parsed);
        return false;
    }
    list_ = parsed;
    return list_ != nullptr;
}

LPITEMIDLIST ShellPidl::CopyOut() const noexcept {
    if (!list_) return nullptr;
    ComPtr<IMalloc> allocator;
    if (FAILED(::SHGetMalloc(allocator.Put()))) return nullptr;
    const UINT size = PidlSize(list_);
    BYTE* copy = static_cast<BYTE*>(allocator->Alloc(size + 2));
    if (!copy) return nullptr;
    std::memcpy(copy, list_, size);
    copy[size] = 0;
    copy[size + 1] = 0;
    return reinterpret_cast<LPITEMIDLIST>(copy);
}

HRESULT ShellPidl::BindToParent(IShellFolder** folder, LPCITEMIDLIST* last) const noexcept {
    if (folder) *folder = nullptr;
    if (!list_) return E_FAIL;
    return ::SHBindToParent(list_, IID_IShellFolder, reinterpret_cast<void**>(folder), last);
}

std::wstring ShellPidl::DisplayName(DWORD flags) const noexcept {
    if (!list_) return std::wstring();
    ComPtr<IShellFolder> folder;
    LPCITEMIDLIST last = nullptr;
    if (FAILED(BindToParent(folder.Put(), &last))) return std::wstring();
    STRRET name{};
    if (FAILED(folder->GetDisplayNameOf(last, flags, &name))) return std::wstring();
    return DisplayNameFromStrRet(name, last);
}

// The parsing name is kept whole, however long: it is what the items file
// stores, and a cut path would name another item or none.
std::wstring ShellPidl::ParsingName() const noexcept {
    if (!list_) return std::wstring();
    try {
        if (const wchar_t* kept = parsingName_.load()) return std::wstring(kept);
    } catch (...) {
        return std::wstring();
    }
    ComPtr<IShellFolder> folder;
    LPCITEMIDLIST last = nullptr;
    if (FAILED(BindToParent(folder.Put(), &last))) return std::wstring();
    STRRET name{};
    if (FAILED(folder->GetDisplayNameOf(last, SHGDN_FORPARSING, &name))) return std::wstring();
    wchar_t* text = nullptr;
    if (FAILED(::StrRetToStrW(&name, last, &text)) || !text) return std::wstring();
    std::wstring whole;
    try {
        whole = text;
    } catch (...) {
        whole.clear();
    }
    ::CoTaskMemFree(text);
    if (whole.empty()) return whole;
    // Kept unless another thread kept its answer first (the same text).
    if (wchar_t* kept = new (std::nothrow) wchar_t[whole.size() + 1]) {
        std::wmemcpy(kept, whole.c_str(), whole.size() + 1);
        wchar_t* none = nullptr;
        if (!parsingName_.compare_exchange_strong(none, kept)) delete[] kept;
    }
    return whole;
}

std::wstring ShellPidl::EditingName() const noexcept { return DisplayName(SHGDN_FOREDITING); }

bool ShellPidl::FindIconSource(IconSource& source) const noexcept {
    ComPtr<IShellFolder> folder;
    LPCITEMIDLIST last = nullptr;
    if (FAILED(BindToParent(folder.Put(), &last))) return false;
    if (FAILED(folder->GetUIObjectOf(nullptr, 1, &last, IID_IExtractIconW, nullptr, source.extractor.PutVoid())))
        return false;
    wchar_t location[MAX_PATH] = {};
    source.index = 0;
    source.flags = 0;
    if (FAILED(source.extractor->GetIconLocation(GIL_FORSHELL, location, MAX_PATH, &source.index, &source.flags)))
        return false;
    try {
        source.location = location;
    } catch (...) {
        return false;
    }
    return true;
}

UniqueHIcon ExtractIconAt(const IconSource& source, int size) noexcept {
    if (!source.extractor) return UniqueHIcon();
    UniqueHIcon large;
    UniqueHIcon small;
    const UINT sizes = MAKELONG(size, size);
    const HRESULT extracted =
        source.extractor->Extract(source.location.c_str(), source.index, large.Put(), small.Put(), sizes);
    if (FAILED(extracted)) return UniqueHIcon();
    // S_FALSE: the extractor leaves it to the caller to extract from its location.
    if (extracted == S_FALSE &&
        ::SHDefExtractIconW(source.location.c_str(), source.index, 0, large.Put(), small.Put(), sizes) != S_OK)
        return UniqueHIcon();
    UniqueHIcon icon = large ? std::move(large) : std::move(small);
    // Some extractors hand back their standard size whatever was asked:
    // extract again from the same place at the asked size.
    if (icon && IconEdge(icon.Get()) < size && !(source.flags & GIL_NOTFILENAME)) {
        UniqueHIcon sized;
        if (::SHDefExtractIconW(source.location.c_str(), source.index, 0, sized.Put(), nullptr, sizes) == S_OK &&
            sized && IconEdge(sized.Get()) > IconEdge(icon.Get()))
            icon = std::move(sized);
    }
    return icon;
}

UniqueHIcon ShellPidl::GetIcon(int size) const noexcept {
    IconSource source;
    if (!FindIconSource(source)) return UniqueHIcon();
    return ExtractIconAt(source, size);
}

HRESULT ShellPidl::GetUIObject(HWND owner, REFIID riid, void** out) const noexcept {
    if (out) *out = nullptr;
    ComPtr<IShellFolder> folder;
    LPCITEMIDLIST last = nullptr;
    if (!list_ || FAILED(BindToParent(folder.Put(), &last))) return E_FAIL;
    return folder->GetUIObjectOf(owner, 1, &last, riid, nullptr, out);
}

bool ShellPidl::InvokeDefaultCommand(HWND owner, CMINVOKECOMMANDINFOEX& info) const noexcept {
    if (!list_) return false;
    ComPtr<IContextMenu> menu;
    if (FAILED(GetUIObject(owner, IID_IContextMenu, menu.PutVoid()))) return false;
    UniqueHMenu popup(::CreatePopupMenu());
    if (!popup) return false;
    UINT command = QueryDefaultCommand(menu.Get(), popup.Get(), CMF_DEFAULTONLY);
    if (command == UINT(-1)) {
        // Some shells add nothing for CMF_DEFAULTONLY; the full menu still
        // marks its default entry.
        popup.Reset(::CreatePopupMenu());
        if (!popup) return false;
        command = QueryDefaultCommand(menu.Get(), popup.Get(), CMF_NORMAL);
    }
    if (command == UINT(-1)) return false;

    info.cbSize = sizeof(CMINVOKECOMMANDINFOEX);
    info.fMask = CMIC_MASK_UNICODE | CMIC_MASK_PTINVOKE;
    if (::GetKeyState(VK_CONTROL) < 0) info.fMask |= CMIC_MASK_CONTROL_DOWN;
    if (::GetKeyState(VK_SHIFT) < 0) info.fMask |= CMIC_MASK_SHIFT_DOWN;
    info.hwnd = owner;
    info.lpVerb = MAKEINTRESOURCEA(command - 1);
    info.lpVerbW = MAKEINTRESOURCEW(command - 1);

    if (RunningUnderWine()) return OpenThroughShellExecute(list_, owner, info.nShow);
    return SUCCEEDED(menu->InvokeCommand(reinterpret_cast<CMINVOKECOMMANDINFO*>(&info)));
}
