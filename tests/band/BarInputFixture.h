// A folder window hosting a band made in this process, with rows the test
// arranges and real mouse input (SendInput) into its bar window. Opening a
// row runs a batch file in the test's application-data folder that writes a
// marker file of its own there, so opens are counted (two at once as two)
// without side effects elsewhere.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BandTesting.h"
#include "FolderWindow.h"
#include "model/ItemList.h"
#include "model/ShortcutItem.h"
#include "support/TestSupport.h"

namespace bartest {

constexpr COLORREF kBackground = RGB(0x30, 0x60, 0x90);
constexpr COLORREF kHotBackground = RGB(0xC0, 0x40, 0x20);

// Counts one message as the bar window receives it (for WM_DRAWITEM: the rows drawn).
class MessageCounter {
public:
    MessageCounter(HWND hwnd, UINT msg) : hwnd_(hwnd), msg_(msg) {
        ::SetWindowSubclass(hwnd_, Proc, 7, DWORD_PTR(this));
    }
    ~MessageCounter() { ::RemoveWindowSubclass(hwnd_, Proc, 7); }
    MessageCounter(const MessageCounter&) = delete;
    MessageCounter& operator=(const MessageCounter&) = delete;
    size_t Count() const { return count_; }
    void Reset() { count_ = 0; }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
        auto* self = reinterpret_cast<MessageCounter*>(data);
        // Focus-only requests draw nothing: they are not repaints.
        if (msg == self->msg_ &&
            (msg != WM_DRAWITEM || reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->itemAction != ODA_FOCUS))
            ++self->count_;
        return ::DefSubclassProc(hwnd, msg, wParam, lParam);
    }
    HWND hwnd_;
    UINT msg_;
    size_t count_ = 0;
};

class BarInput : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(appData_.Ready());
        ASSERT_TRUE(band_.Made());
        host::FolderWindowOptions options;
        options.loadHelperObjects = false;
        ASSERT_TRUE(folder_.Open(options));
        ASSERT_EQ(folder_.HostBand(band_.Unknown(), testsupport::kBandClsid), S_OK);
        bar_ = band_->BarHwnd();
        ASSERT_TRUE(::IsWindow(bar_));
        ASSERT_TRUE(host::WaitUntilPainted(folder_.Window(), 5000));
        marker_ = appData_.Path() + L"\\opened";
        script_ = appData_.Path() + L"\\open.cmd";
        // One file per open: two opens at once cannot lose one another's line.
        const std::string markerAnsi(marker_.begin(), marker_.end());
        ASSERT_TRUE(testsupport::WriteFileBytes(script_, "@echo opened> \"" + markerAnsi + "-%RANDOM%-%RANDOM%.txt\"\r\n"));
        BarSettings& s = band_->Settings();
        s.BGColor = kBackground;
        s.BGHotColor = kHotBackground;
        s.SetDataDisplay(kDataDisplayBoth);
        band_->Tooltip().HoverTime = 100;
        Park();
    }
    void TearDown() override {
        Park();
        folder_.Close();
    }

    BarSettings& Settings() { return band_->Settings(); }

    // Rows named by text: "-" is a separator, anything else a shortcut that
    // runs the marker script.
    void SetRows(std::initializer_list<const wchar_t*> rows) {
        ItemList(bar_).FreeAll();
        for (const wchar_t* text : rows) {
            if (std::wstring(text) == L"-") {
                ASSERT_GE(ItemList(bar_, Settings()).InsertSeparator(-1), 0);
                continue;
            }
            ShellPidl target;
            ASSERT_TRUE(target.ParsePath(script_.c_str()));
            std::unique_ptr<BarItem> item = NewShortcutItem(target.Get());
            ASSERT_TRUE(item);
            item->name = text;
            ASSERT_GE(ItemList(bar_, Settings()).Append(std::move(item)), 0);
        }
        ::RedrawWindow(bar_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        testsupport::PumpPending();
    }
    // The row texts, separators as "-" and the spacer as "gap".
    std::vector<std::wstring> Rows() const {
        std::vector<std::wstring> texts;
        for (const bandtest::Row& row : bandtest::ReadRows(bar_)) {
            if (::lstrcmpiW(row.text.c_str(), L"SEPARATOR") == 0)
                texts.push_back(L"-");
            else if (::lstrcmpiW(row.text.c_str(), L"RailstripSpacerItem") == 0)
                texts.push_back(L"gap");
            else
                texts.push_back(row.text);
        }
        return texts;
    }

    RECT RowRect(int row) const {
        RECT r{};
        ::SendMessageW(bar_, LB_GETITEMRECT, WPARAM(row), LPARAM(&r));
        return r;
    }
    // A point of a row in screen coordinates: fraction of its height from the top.
    POINT AtRow(int row, double down = 0.5) const {
        const RECT r = RowRect(row);
        return testsupport::ToScreen(bar_, POINT{(r.left + r.right) / 2, r.top + LONG((r.bottom - r.top) * down)});
    }
    POINT AtClient(int x, int y) const { return testsupport::ToScreen(bar_, POINT{x, y}); }
    // A point of the folder window outside the bar.
    POINT OffBar() const {
        RECT bar{};
        ::GetWindowRect(bar_, &bar);
        return POINT{bar.right + 60, (bar.top + bar.bottom) / 2};
    }
    // The pointer away from the folder window, between cases.
    void Park() {
        testsupport::MouseMove(POINT{2, 2});
        testsupport::PumpFor(50);
    }
    int Selected() const { return int(::SendMessageW(bar_, LB_GETCURSEL, 0, 0)); }

    // Files the marker script wrote: how many times a row was opened.
    int Opens() const {
        int files = 0;
        WIN32_FIND_DATAW found{};
        const HANDLE search = ::FindFirstFileW((marker_ + L"-*.txt").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return 0;
        do ++files;
        while (::FindNextFileW(search, &found));
        ::FindClose(search);
        return files;
    }
    // Waits for at least expected opens (a while more for none), then lets
    // late ones arrive, and gives the count.
    int OpensAfter(int expected) {
        testsupport::PumpUntil([&] { return Opens() >= expected && expected > 0; }, expected > 0 ? 20000 : 1500);
        testsupport::PumpFor(1200);
        return Opens();
    }
    void ForgetOpens() {
        WIN32_FIND_DATAW found{};
        const HANDLE search = ::FindFirstFileW((marker_ + L"-*.txt").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return;
        do ::DeleteFileW((appData_.Path() + L"\\" + found.cFileName).c_str());
        while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    // After input that should open nothing: past the double-click time, one
    // click on the first shortcut row; waits for its open with the long budget
    // and gives every open counted, so an open of the input that lands late
    // on a loaded machine still shows (expect 1).
    int OpensEndingWithSentinel() {
        testsupport::PumpFor(::GetDoubleClickTime() + 50);
        const std::vector<std::wstring> rows = Rows();
        int row = 0;
        while (row < int(rows.size()) && (rows[size_t(row)] == L"-" || rows[size_t(row)] == L"gap")) ++row;
        EXPECT_LT(row, int(rows.size())) << "no shortcut row for the sentinel click";
        const POINT at = AtRow(row);
        const int seen = Opens();
        Input([&] { testsupport::Click(at); });
        // On a busy machine Wine now and then loses a click whose press comes
        // while the last open's process starts: a sentinel that brought
        // nothing at all is clicked once more (extra opens still count).
        if (!testsupport::PumpUntil([&] { return Opens() > seen; }, 10000)) {
            std::printf("the sentinel click brought no open: clicked again\n");
            Input([&] { testsupport::Click(at); });
        }
        return OpensAfter(seen + 1);
    }

    // Input that may start a nested loop on this thread runs on another thread.
    void Input(const std::function<void()>& input) { ASSERT_TRUE(testsupport::RunInputOnThread(input, 20000)); }

    testsupport::ScopedAppDataFolder appData_;
    bandtest::LocalBand band_;
    host::FolderWindow folder_;
    HWND bar_ = nullptr;
    std::wstring marker_;
    std::wstring script_;
};

}  // namespace bartest
