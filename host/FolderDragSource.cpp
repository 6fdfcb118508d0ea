/*
 * Starts a shell drag of named entries in one folder. The folder path is bound to an IShellFolder,
 * each name is parsed to a child ID list, and one IDataObject for all of them is dragged. Names
 * that fail to parse are left out; if none parse or any step fails, no drag starts and
 * DROPEFFECT_NONE is returned.
 */
#include "FolderDragSource.h"

#include <shlobj.h>

#include "support/ComPtr.h"

namespace host {

namespace {

// The drag source of one drag: the left button's release drops, Escape cancels.
class DragSource final : public IDropSource {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IDropSource)) return E_NOINTERFACE;
        *ppv = static_cast<IDropSource*>(this);
        AddRef();
        return S_OK;
    }
    // Lives on the stack of the drag.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP QueryContinueDrag(BOOL escape, DWORD keys) override {
        // Escape cancels even while a button is held; otherwise the drop happens once neither the
        // left nor the right button is down.
        if (escape) return DRAGDROP_S_CANCEL;
        if (!(keys & (MK_LBUTTON | MK_RBUTTON))) return DRAGDROP_S_DROP;
        return S_OK;
    }
    STDMETHODIMP GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

void FreeList(LPITEMIDLIST list) { ::CoTaskMemFree(list); }

}  // namespace

DWORD DragFolderEntries(const std::wstring& folder, const std::vector<std::wstring>& names) noexcept {
    if (names.empty()) return DROPEFFECT_NONE;
    ComPtr<IShellFolder> desktop;
    if (FAILED(::SHGetDesktopFolder(desktop.Put()))) return DROPEFFECT_NONE;
    LPITEMIDLIST folderList = nullptr;
    // ParseDisplayName takes a non-const string, so the const input is copied first.
    std::wstring path = folder;
    if (FAILED(desktop->ParseDisplayName(nullptr, nullptr, &path[0], nullptr, &folderList, nullptr)))
        return DROPEFFECT_NONE;
    ComPtr<IShellFolder> shellFolder;
    HRESULT hr = desktop->BindToObject(folderList, nullptr, IID_IShellFolder, shellFolder.PutVoid());
    // The folder's absolute list is freed right after binding; the children are relative to the
    // bound folder and are freed at the end.
    FreeList(folderList);
    if (FAILED(hr)) return DROPEFFECT_NONE;

    std::vector<LPITEMIDLIST> children;
    for (const std::wstring& name : names) {
        std::wstring text = name;
        LPITEMIDLIST child = nullptr;
        if (SUCCEEDED(shellFolder->ParseDisplayName(nullptr, nullptr, &text[0], nullptr, &child, nullptr)))
            children.push_back(child);
    }
    DWORD effect = DROPEFFECT_NONE;
    ComPtr<IDataObject> data;
    if (!children.empty() &&
        SUCCEEDED(shellFolder->GetUIObjectOf(nullptr, UINT(children.size()),
                                             const_cast<LPCITEMIDLIST*>(
                                                 reinterpret_cast<LPITEMIDLIST*>(children.data())),
                                             IID_IDataObject, nullptr, data.PutVoid()))) {
        DragSource source;
        // Any result but DRAGDROP_S_DROP, whether a cancel or a failure, reports no effect,
        // whatever DoDragDrop wrote.
        if (::DoDragDrop(data.Get(), &source, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, &effect) !=
            DRAGDROP_S_DROP)
            effect = DROPEFFECT_NONE;
    }
    for (LPITEMIDLIST child : children) FreeList(child);
    return effect;
}

}  // namespace host
