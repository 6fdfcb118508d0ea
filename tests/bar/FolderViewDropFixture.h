// A bar hosted beside a folder view that lists one file, "dragged.txt"; the
// file is dragged with real input across the bar's rows and released.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "BandTesting.h"
#include "FolderWindow.h"
#include "WindowCapture.h"
#include "dock/DragWatchdog.h"
#include "model/ItemList.h"
#include "model/ShellPidl.h"
#include "model/ShortcutItem.h"
#include "support/TestSupport.h"

class FolderViewDropFixture : public ::testing::Test {
protected:
    // name: the folder of this fixture's files under the temporary folder.
    explicit FolderViewDropFixture(const wchar_t* name) : name_(name) {}

    void SetUp() override {
        ASSERT_TRUE(appData_.Ready());
        wchar_t temp[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, temp);
        root_ = std::wstring(temp) + name_ + L"-" + std::to_wstring(::GetCurrentProcessId());
        source_ = root_ + L"\\source";
        for (const std::wstring& folder : {root_, source_}) ::CreateDirectoryW(folder.c_str(), nullptr);
        ASSERT_TRUE(testsupport::WriteFileBytes(File(), "dragged"));

        ASSERT_TRUE(band_.Made());
        host::FolderWindowOptions options;
        options.loadHelperObjects = false;
        options.folder = source_;
        ASSERT_TRUE(folder_.Open(options));
        ASSERT_EQ(folder_.HostBand(band_.Unknown(), testsupport::kBandClsid), S_OK);
        bar_ = band_->BarHwnd();
        ASSERT_TRUE(host::WaitUntilPainted(folder_.Window(), 5000));
    }
    void TearDown() override {
        folder_.Close();
        testsupport::DeleteFolderTree(root_);
    }

    std::wstring File() const { return source_ + L"\\dragged.txt"; }

    // The bar's rows: a shortcut to each path, a separator for "-".
    void SetRows(const std::vector<std::wstring>& paths) {
        ItemList(bar_).FreeAll();
        for (const std::wstring& path : paths) {
            if (path == L"-") {
                ItemList(bar_, band_->Settings()).InsertSeparator(-1);
                continue;
            }
            ShellPidl list;
            ASSERT_TRUE(list.ParsePath(path.c_str()));
            ASSERT_GE(ItemList(bar_, band_->Settings()).Insert(NewShortcutItem(list.Get()), -1), 0);
        }
        ::RedrawWindow(bar_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        testsupport::PumpPending();
    }

    // Where the pointer goes next, worked out when it sets off (on the input
    // thread, by messages to the bar): a gap opening moves the rows.
    using Waypoint = std::function<POINT()>;
    // The row whose name is name, down its height by the fraction down.
    Waypoint InRow(const wchar_t* name, double down = 0.5) const {
        HWND bar = bar_;
        return [bar, name, down] {
            const LRESULT count = ::SendMessageW(bar, LB_GETCOUNT, 0, 0);
            for (LRESULT row = 0; row < count; ++row) {
                wchar_t text[MAX_PATH] = {};
                if (::SendMessageW(bar, LB_GETTEXTLEN, row, 0) >= MAX_PATH) continue;
                ::SendMessageW(bar, LB_GETTEXT, row, LPARAM(text));
                if (::lstrcmpiW(text, name) != 0) continue;
                RECT r{};
                ::SendMessageW(bar, LB_GETITEMRECT, WPARAM(row), LPARAM(&r));
                return testsupport::ToScreen(bar, POINT{(r.left + r.right) / 2,
                                                        r.top + LONG((r.bottom - r.top) * down)});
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
    POINT FileInView() const {
        HWND view = folder_.FolderArea();
        RECT label{};
        ListView_GetItemRect(view, 0, &label, LVIR_LABEL);
        return testsupport::CentreOnScreen(view, label);
    }

    // Presses on the file, moves through the points in small steps (resting
    // restMs at each) and releases at the last one; a drag that does not end
    // is ended.
    void DragThrough(const std::vector<Waypoint>& through, DWORD restMs = 0) {
        const POINT from = FileInView();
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
                    if (restMs) ::Sleep(restMs);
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

private:
    const wchar_t* name_;
};
