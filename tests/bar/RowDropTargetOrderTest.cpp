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
class RowDropTargetOrder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(appData_.Ready());
        wchar_t temp[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, temp);
        root_ = std::wstring(temp) + L"row-targets-" + std::to_wstring(::GetCurrentProcessId());
        source_ = root_ + L"\\source";
        for (const std::wstring& folder : {root_, source_, root_ + L"\\Inbox", root_ + L"\\Outbox"})
            ::CreateDirectoryW(folder.c_str(), nullptr);
        ASSERT_TRUE(testsupport::WriteFileBytes(source_ + L"\\dragged.txt", "dragged"));

        ASSERT_TRUE(band_.Made());
        host::FolderWindowOptions options;
        options.loadHelperObjects = false;
        options.folder = source_;
        ASSERT_TRUE(folder_.Open(options));
        ASSERT_EQ(folder_.HostBand(band_.Unknown(), kBandClsid), S_OK);
        bar_ = band_->BarHwnd();
        ASSERT_TRUE(host::WaitUntilPainted(folder_.Window(), 5000));
        SetRowDropTargetHook(&CountRowTarget);
    }
    void TearDown() override {
        SetRowDropTargetHook(nullptr);
        folder_.Close();
        testsupport::DeleteFolderTree(root_);
    }

    void SetRows() {
        ItemList(bar_).FreeAll();
        for (const wchar_t* name : {L"Inbox", L"Outbox"}) {
            ShellPidl target;
            ASSERT_TRUE(target.ParsePath((root_ + L"\\" + name).c_str()));
            ASSERT_GE(ItemList(bar_, band_->Settings()).Insert(NewShortcutItem(target.Get()), -1), 0);
        }
        ::RedrawWindow(bar_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        testsupport::PumpPending();
    }

    // Where the pointer goes next, worked out when it sets off (a gap opening
    // moves the rows): the middle of the row whose name is name, or below the
    // rows.
    using Waypoint = std::function<POINT()>;
    Waypoint InRow(const wchar_t* name) const {
        HWND bar = bar_;
        return [bar, name] {
            const LRESULT count = ::SendMessageW(bar, LB_GETCOUNT, 0, 0);
            for (LRESULT row = 0; row < count; ++row) {
                wchar_t text[MAX_PATH] = {};
                if (::SendMessageW(bar, LB_GETTEXTLEN, row, 0) >= MAX_PATH) continue;
                ::SendMessageW(bar, LB_GETTEXT, row, LPARAM(text));
                if (::lstrcmpiW(text, name) != 0) continue;
                RECT r{};
                ::SendMessageW(bar, LB_GETITEMRECT, WPARAM(row), LPARAM(&r));
                return testsupport::CentreOnScreen(bar, r);
            }
            return POINT{0, 0};
        };
    }
    Waypoint BelowRows() const {
        HWND bar = bar_;
        return [bar] {
            RECT client{};
            ::GetClientRect(bar, &client);
            return testsupport::ToScreen(bar, POINT{client.right / 2, client.bottom - 8});
        };
    }

    // Presses on the file in the folder view, moves through the points in
    // small steps, resting at each, and releases at the last one.
    void DragThrough(const std::vector<Waypoint>& through) {
        HWND view = folder_.FolderArea();
        RECT label{};
        ListView_GetItemRect(view, 0, &label, LVIR_LABEL);
        const POINT from = testsupport::CentreOnScreen(view, label);
        docktest::DragWatchdog watchdog(::GetCurrentThreadId(), from, 15000, 5000, {});
        const bool done = testsupport::RunInputOnThread(
            [&] {
                testsupport::MouseMove(from);
                ::Sleep(30);
                testsupport::MouseDown(from);
                ::Sleep(30);
                POINT last = from;
                for (const Waypoint& next : through) {
                    // Until the point stays put: the rows may move on the way.
                    for (int tries = 0; tries < 3; ++tries) {
                        const POINT p = next();
                        if (tries > 0 && std::abs(p.y - last.y) < 2 && std::abs(p.x - last.x) < 2) break;
                        for (int i = 1; i <= 6; ++i) {
                            testsupport::MouseMove(
                                POINT{last.x + (p.x - last.x) * i / 6, last.y + (p.y - last.y) * i / 6});
                            ::Sleep(30);
                        }
                        last = p;
                    }
                    ::Sleep(100);  // rest: the row's target takes the drag
                }
                testsupport::MouseUp(last);
                ::Sleep(30);
            },
            25000);
        watchdog.Disarm();
        EXPECT_TRUE(done);
        EXPECT_FALSE(watchdog.Fired()) << "the drag ended with the button";
        testsupport::PumpFor(200);
    }

    testsupport::ScopedAppDataFolder appData_;
    bandtest::LocalBand band_;
    host::FolderWindow folder_;
    HWND bar_ = nullptr;
    std::wstring root_, source_;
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
