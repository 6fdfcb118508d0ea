// A real drag (SendInput, OLE's own drag loop) from the folder view across
// folder rows: each row's own drop target, the one its folder gives, hears
// from the bar in order. A target the pointer leaves gets DragLeave exactly
// once, before the next row's target gets DragEnter; the row released on
// gets Drop and no DragLeave.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "BandTesting.h"
#include "FolderWindow.h"
#include "WindowCapture.h"
#include "bar/RowDropTargetHook.h"
#include "FolderViewDropFixture.h"
#include "dock/DragWatchdog.h"
#include "model/ItemList.h"
#include "model/ShellPidl.h"
#include "model/ShortcutItem.h"
#include "support/ComPtr.h"
#include "support/TestSupport.h"

using testsupport::kBandClsid;

namespace {

// What the row targets heard, in order: "<n>E" DragEnter, "<n>L" DragLeave,
// "<n>D" Drop, n counting the targets from 1 as the bar took them
// (DragOver is not written down). Only the bar's thread writes it.
std::vector<std::string> g_calls;
int g_targets = 0;

// Stands in front of a row's own drop target: writes each call down and
// passes it on.
class CountingTarget : public IDropTarget {
public:
    explicit CountingTarget(ComPtr<IDropTarget> inner) : inner_(std::move(inner)), number_(++g_targets) {}

    STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (riid != IID_IUnknown && riid != IID_IDropTarget) return E_NOINTERFACE;
        *out = static_cast<IDropTarget*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG refs = --refs_;
        if (refs == 0) delete this;
        return refs;
    }
    STDMETHODIMP DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override {
        Write('E');
        return inner_->DragEnter(data, keys, point, effect);
    }
    STDMETHODIMP DragOver(DWORD keys, POINTL point, DWORD* effect) override {
        return inner_->DragOver(keys, point, effect);
    }
    STDMETHODIMP DragLeave() override {
        Write('L');
        return inner_->DragLeave();
    }
    STDMETHODIMP Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override {
        Write('D');
        return inner_->Drop(data, keys, point, effect);
    }

private:
    virtual ~CountingTarget() = default;
    void Write(char what) noexcept {
        try {
            g_calls.push_back(std::to_string(number_) + what);
        } catch (...) {
            g_calls.clear();  // the comparison fails
        }
    }

    std::atomic<ULONG> refs_{1};
    ComPtr<IDropTarget> inner_;
    int number_;
};

void CountRowTarget(ComPtr<IDropTarget>& target) noexcept {
    auto* counting = new (std::nothrow) CountingTarget(target);
    if (!counting) return;
    target.Attach(counting);
}

std::string Joined(const std::vector<std::string>& calls) {
    std::string text;
    for (const std::string& call : calls) text += (text.empty() ? "" : " ") + call;
    return text;
}

// Two folder rows in a bar hosted beside a folder view that lists one file.
class RowDropTargetOrder : public FolderViewDropFixture {
protected:
    RowDropTargetOrder() : FolderViewDropFixture(L"row-targets") {}

    void SetUp() override {
        FolderViewDropFixture::SetUp();
        if (HasFatalFailure()) return;
        for (const wchar_t* name : {L"\\Inbox", L"\\Outbox"}) ::CreateDirectoryW((root_ + name).c_str(), nullptr);
        SetRowDropTargetHook(&CountRowTarget);
    }
    void TearDown() override {
        SetRowDropTargetHook(nullptr);
        FolderViewDropFixture::TearDown();
    }

    void SetRows() { FolderViewDropFixture::SetRows({root_ + L"\\Inbox", root_ + L"\\Outbox"}); }
    // Rests at each point: the row's target takes the drag.
    void DragThrough(const std::vector<Waypoint>& through) { FolderViewDropFixture::DragThrough(through, 100); }
};

}  // namespace

TEST_F(RowDropTargetOrder, ARowLeftHearsDragLeaveOnceBeforeTheNextRowHearsDragEnter) {
    struct Case {
        const char* path;
        std::function<std::vector<Waypoint>()> through;
        const char* calls;
    };
    const Case cases[] = {
        {"one row, the other, released there",
         [&] { return std::vector<Waypoint>{InRow(L"Inbox"), InRow(L"Outbox")}; }, "1E 1L 2E 2D"},
        {"one row, the other, released below the rows",
         [&] { return std::vector<Waypoint>{InRow(L"Inbox"), InRow(L"Outbox"), BelowRows()}; },
         "1E 1L 2E 2L"},
        {"one row, the other, the first again, released below the rows",
         [&] { return std::vector<Waypoint>{InRow(L"Inbox"), InRow(L"Outbox"), InRow(L"Inbox"), BelowRows()}; },
         "1E 1L 2E 2L 3E 3L"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        SetRows();
        g_calls.clear();
        g_targets = 0;
        ::SetForegroundWindow(folder_.Window());
        testsupport::PumpFor(100);
        ASSERT_GE(ListView_GetItemCount(folder_.FolderArea()), 1);
        DragThrough(c.through());
        EXPECT_EQ(Joined(g_calls), c.calls);
        EXPECT_EQ(band_->RowTarget(), nullptr) << "no row target outlives the drag";
        testsupport::MouseMove(POINT{2, 2});
        testsupport::PumpFor(100);
    }
}
