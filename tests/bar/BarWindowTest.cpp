// The bar window: its class, how it is made, which messages it keeps from the
// list box, and its window frame.
#include <windows.h>
#include <commctrl.h>
#include <windowsx.h>
#include <gtest/gtest.h>

#include <vector>

#include "BandTesting.h"
#include "FolderWindow.h"
#include "model/ItemList.h"
#include "support/TestSupport.h"

using testsupport::kBandClsid;

namespace {

// The bar window's control ID, by which the site's window knows its requests.
constexpr UINT kBarControlId = 0x5253;

// A folder window showing the bar made through navitrel.dll.
class ComBar : public ::testing::Test {
protected:
    void SetUp() override {
        bandtest::RequireRegistration();
        ASSERT_TRUE(appData_.Ready());
        host::FolderWindowOptions options;
        options.loadHelperObjects = false;
        ASSERT_TRUE(folder_.Open(options));
        ASSERT_EQ(folder_.ShowBrowserBar(kBandClsid, true), S_OK);
        bar_ = folder_.Bar().BandWindow();
        ASSERT_TRUE(::IsWindow(bar_));
        // The first-start rows come in the bar's own turns.
        ASSERT_TRUE(bandtest::WaitUntilRowsShown(bar_, 7));
    }

    testsupport::ScopedAppDataFolder appData_;
    host::FolderWindow folder_;
    HWND bar_ = nullptr;
};

// A folder window showing a bar made in this process.
class LocalBar : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(appData_.Ready());
        ASSERT_TRUE(band_.Made());
        host::FolderWindowOptions options;
        options.loadHelperObjects = false;
        ASSERT_TRUE(folder_.Open(options));
        ASSERT_EQ(folder_.HostBand(band_.Unknown(), kBandClsid), S_OK);
        bar_ = band_->BarHwnd();
        ASSERT_TRUE(::IsWindow(bar_));
        ASSERT_TRUE(bandtest::WaitUntilLoaded(band_.Object()));
    }
    void TearDown() override { folder_.Close(); }

    testsupport::ScopedAppDataFolder appData_;
    bandtest::LocalBand band_;
    host::FolderWindow folder_;
    HWND bar_ = nullptr;
};

// Counts the messages of one kind that reach a window (comctl32 subclass).
class MessageCounter {
public:
    MessageCounter(HWND hwnd, UINT msg) : hwnd_(hwnd), msg_(msg) {
        ::SetWindowSubclass(hwnd_, Proc, 1, reinterpret_cast<DWORD_PTR>(this));
    }
    ~MessageCounter() { ::RemoveWindowSubclass(hwnd_, Proc, 1); }
    int Count() const { return count_; }
    // Of WM_COMMAND, the ones carrying LBN_DBLCLK.
    int DoubleClickNotifications() const { return dblclk_; }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                 DWORD_PTR data) {
        auto* self = reinterpret_cast<MessageCounter*>(data);
        if (msg == self->msg_) {
            ++self->count_;
            if (msg == WM_COMMAND && HIWORD(wParam) == LBN_DBLCLK) ++self->dblclk_;
        }
        return ::DefSubclassProc(hwnd, msg, wParam, lParam);
    }

    HWND hwnd_;
    UINT msg_;
    int count_ = 0;
    int dblclk_ = 0;
};

}  // namespace

TEST_F(ComBar, ClassIsACopyOfTheListBoxClass) {
    wchar_t name[MAX_PATH] = {};
    ::GetClassNameW(bar_, name, MAX_PATH);
    EXPECT_STREQ(name, L"Railstrip");

    HMODULE module = ::GetModuleHandleW(L"navitrel.dll");
    ASSERT_NE(module, nullptr);
    WNDCLASSEXW listBox{};
    listBox.cbSize = sizeof(listBox);
    WNDCLASSEXW railstrip = listBox;
    ASSERT_TRUE(::GetClassInfoExW(nullptr, L"LISTBOX", &listBox));
    ASSERT_TRUE(::GetClassInfoExW(module, L"Railstrip", &railstrip));
    EXPECT_EQ(railstrip.style, listBox.style & ~UINT(CS_GLOBALCLASS));
    EXPECT_TRUE(railstrip.style & CS_DBLCLKS);
    EXPECT_EQ(railstrip.cbWndExtra, listBox.cbWndExtra);
    EXPECT_EQ(railstrip.cbClsExtra, listBox.cbClsExtra);
    EXPECT_EQ(railstrip.hCursor, listBox.hCursor);
    EXPECT_EQ(railstrip.hInstance, module);
    EXPECT_NE(railstrip.lpfnWndProc, listBox.lpfnWndProc);
    EXPECT_FALSE(::GetClassInfoExW(nullptr, L"Railstrip", &railstrip)) << "not a global class";
}

// The arguments of the bar window's CreateWindowExW, as a CBT hook sees them.
TEST(BarCreation, CreationArguments) {
    static CREATESTRUCTW seen{};
    static wchar_t seenClass[MAX_PATH] = {};
    static wchar_t seenName[MAX_PATH] = {};
    static int creations = 0;
    struct Hook {
        static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam) {
            if (code == HCBT_CREATEWND) {
                wchar_t name[MAX_PATH] = {};
                ::GetClassNameW(reinterpret_cast<HWND>(wParam), name, MAX_PATH);
                if (lstrcmpW(name, L"Railstrip") == 0) {
                    const CREATESTRUCTW* create = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
                    seen = *create;
                    lstrcpynW(seenClass, IS_INTRESOURCE(create->lpszClass) ? L"#atom" : create->lpszClass,
                              MAX_PATH);
                    lstrcpynW(seenName, create->lpszName ? create->lpszName : L"(null)", MAX_PATH);
                    ++creations;
                }
            }
            return ::CallNextHookEx(nullptr, code, wParam, lParam);
        }
    };
    bandtest::RequireRegistration();
    testsupport::ScopedAppDataFolder appData;
    host::FolderWindowOptions options;
    options.loadHelperObjects = false;
    host::FolderWindow folder;
    ASSERT_TRUE(folder.Open(options));
    HHOOK hook = ::SetWindowsHookExW(WH_CBT, Hook::Proc, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    const HRESULT shown = folder.ShowBrowserBar(kBandClsid, true);
    ::UnhookWindowsHookEx(hook);
    ASSERT_EQ(shown, S_OK);

    ASSERT_EQ(creations, 1);
    EXPECT_EQ(seen.dwExStyle, DWORD(WS_EX_TOOLWINDOW));
    EXPECT_STREQ(seenClass, L"Railstrip");
    EXPECT_STREQ(seenName, L"");
    EXPECT_EQ(DWORD(seen.style), 0x50200161u);
    // The position and size (CW_USEDEFAULT) reach a child window as 0 whatever
    // was asked; the host places and sizes it.
    EXPECT_EQ(seen.hwndParent, folder.Bar().Rebar());
    // The control ID by which the site's window knows the bar's own
    // WM_MEASUREITEM (its structure names no window).
    EXPECT_EQ(seen.hMenu, reinterpret_cast<HMENU>(UINT_PTR(kBarControlId)));
    EXPECT_EQ(seen.hInstance, ::GetModuleHandleW(L"navitrel.dll"));

    HWND bar = folder.Bar().BandWindow();
    const DWORD exStyle = DWORD(::GetWindowLongW(bar, GWL_EXSTYLE));
    EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);
    EXPECT_FALSE(exStyle & (WS_EX_DLGMODALFRAME | WS_EX_CLIENTEDGE)) << "no frame by default";
    const DWORD style = DWORD(::GetWindowLongW(bar, GWL_STYLE));
    EXPECT_EQ(style & 0xFFFF, 0x0161u) << "list box styles";
    EXPECT_FALSE(style & LBS_SORT);
}

TEST_F(ComBar, MouseMessagesNeverReachTheListBox) {
    MessageCounter commands(folder_.Bar().Rebar(), WM_COMMAND);
    // Below the last row: the bar's own handlers find no row there (nothing
    // opens), while the list box would select the nearest row by itself.
    RECT last{};
    const LRESULT count = ::SendMessageW(bar_, LB_GETCOUNT, 0, 0);
    ASSERT_NE(::SendMessageW(bar_, LB_GETITEMRECT, WPARAM(count - 1), LPARAM(&last)), LB_ERR);
    RECT client{};
    ::GetClientRect(bar_, &client);
    ASSERT_LT(last.bottom + 4, client.bottom) << "the rows fill the bar";
    const LPARAM onRow = MAKELPARAM((last.left + last.right) / 2, last.bottom + 4);
    POINT screen{GET_X_LPARAM(onRow), GET_Y_LPARAM(onRow)};
    ::ClientToScreen(bar_, &screen);
    struct Case {
        const char* name;
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    };
    const Case cases[] = {
        {"WM_LBUTTONDOWN", WM_LBUTTONDOWN, MK_LBUTTON, onRow},
        {"WM_LBUTTONUP", WM_LBUTTONUP, 0, onRow},
        {"WM_LBUTTONDBLCLK", WM_LBUTTONDBLCLK, MK_LBUTTON, onRow},
        {"WM_LBUTTONUP", WM_LBUTTONUP, 0, onRow},
        {"WM_MOUSEMOVE", WM_MOUSEMOVE, 0, onRow},
        {"WM_MOUSEHOVER", WM_MOUSEHOVER, 0, onRow},
        {"WM_MOUSELEAVE", WM_MOUSELEAVE, 0, 0},
        // WM_CONTEXTMENU now shows the bar's menu (a modal loop): ContextMenuTest
        // reads it back and checks the selection around it.
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(::SendMessageW(bar_, c.msg, c.wParam, c.lParam), 0);
        EXPECT_EQ(::SendMessageW(bar_, LB_GETCURSEL, 0, 0), LB_ERR) << "the list box selected by itself";
        EXPECT_NE(::GetCapture(), bar_);
    }
    testsupport::PumpPending();
    EXPECT_EQ(commands.DoubleClickNotifications(), 0);
    EXPECT_EQ(bandtest::ReadRows(bar_).size(), 7u);
}

// Every row is measured at the first-start sizes (ItemSize 48, LineThickness
// 2): a shortcut row 48 + 5 pixels, the separator row 2 + 8; a request for no
// row is left as it came.
TEST_F(ComBar, OwnerDrawRequestsAreAnswered) {
    const std::vector<bandtest::Row> rows = bandtest::ReadRows(bar_);
    ASSERT_EQ(rows.size(), 7u);
    int separators = 0;
    for (size_t row = 0; row < rows.size(); ++row) {
        SCOPED_TRACE(row);
        const bool separator = rows[row].text == L"SEPARATOR";
        separators += separator;
        MEASUREITEMSTRUCT measure{ODT_LISTBOX, kBarControlId, UINT(row), 0, 0, ULONG_PTR(rows[row].data)};
        EXPECT_EQ(::SendMessageW(bar_, WM_MEASUREITEM, kBarControlId, LPARAM(&measure)), TRUE);
        EXPECT_EQ(measure.itemHeight, separator ? 10u : 53u);
    }
    EXPECT_EQ(separators, 1);
    MEASUREITEMSTRUCT none{ODT_LISTBOX, kBarControlId, UINT(-1), 0, 77, 0};
    EXPECT_EQ(::SendMessageW(bar_, WM_MEASUREITEM, kBarControlId, LPARAM(&none)), TRUE);
    EXPECT_EQ(none.itemHeight, 77u);

    EXPECT_EQ(::SendMessageW(bar_, WM_COMPAREITEM, 0, 0), 0);
    EXPECT_EQ(::SendMessageW(bar_, WM_DELETEITEM, 0, 0), TRUE);

    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_LISTBOX;
    draw.itemID = UINT(-1);
    draw.hwndItem = bar_;
    EXPECT_EQ(::SendMessageW(bar_, WM_DRAWITEM, 0, LPARAM(&draw)), TRUE);
    // Another window's item goes on to the list box, which does not draw it.
    draw.hwndItem = folder_.Bar().Rebar();
    EXPECT_EQ(::SendMessageW(bar_, WM_DRAWITEM, 0, LPARAM(&draw)), 0);
}

// A row the list box inserts asks its parent how high it is; the bar answers
// from the settings in force (sizes held to 10..250 and 0..247, so no row is
// taller than the 255 pixels a list box row can be).
TEST_F(LocalBar, InsertedRowsAreMeasuredAtTheSettingsSizes) {
    struct Case {
        UINT itemSize;
        UINT lineThickness;
        int shortcutHeight;
        int separatorHeight;
    };
    const Case cases[] = {{48, 2, 53, 10}, {20, 5, 25, 13}, {4, 0, 15, 8}, {400, 400, 255, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ItemSize " << c.itemSize << ", LineThickness " << c.lineThickness);
        band_->Settings().ItemSize = c.itemSize;
        band_->Settings().LineThickness = c.lineThickness;
        // Through the list box itself: its WM_MEASUREITEM goes to the site's
        // window, which hands it to the bar.
        ASSERT_EQ(::SendMessageW(bar_, LB_INSERTSTRING, 0, LPARAM(L"Measured row")), 0);
        ASSERT_EQ(::SendMessageW(bar_, LB_INSERTSTRING, 0, LPARAM(L"SEPARATOR")), 0);
        EXPECT_EQ(::SendMessageW(bar_, LB_GETITEMHEIGHT, 0, 0), c.separatorHeight);
        EXPECT_EQ(::SendMessageW(bar_, LB_GETITEMHEIGHT, 1, 0), c.shortcutHeight);
        ::SendMessageW(bar_, LB_DELETESTRING, 0, 0);
        ::SendMessageW(bar_, LB_DELETESTRING, 0, 0);
    }
}

TEST_F(ComBar, KeysStillMoveTheListBoxSelection) {
    ASSERT_EQ(::SendMessageW(bar_, LB_GETCURSEL, 0, 0), LB_ERR);
    ::SendMessageW(bar_, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_NE(::SendMessageW(bar_, LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(LocalBar, AnEmptyBarShowsOnlyItsBackground) {
    const COLORREF background = RGB(20, 160, 90);
    band_->Settings().BGColor = background;
    ItemList(bar_).FreeAll();
    ASSERT_EQ(::SendMessageW(bar_, LB_GETCOUNT, 0, 0), 0);
    ::InvalidateRect(bar_, nullptr, TRUE);
    ASSERT_TRUE(host::WaitUntilPainted(folder_.Window(), 5000));

    testsupport::WindowPixels pixels(bar_);
    ASSERT_TRUE(pixels.Valid());
    EXPECT_GT(pixels.Width(), 100);
    EXPECT_GT(pixels.Height(), 100);
    EXPECT_EQ(pixels.Count(background), pixels.Width() * pixels.Height());
    RECT update{};
    EXPECT_FALSE(::GetUpdateRect(bar_, &update, FALSE)) << "the paint validated the window";
}

TEST_F(LocalBar, FrameStyleIsReadFromTheExtendedStyle) {
    struct Case {
        LONG bits;
        int frame;
    };
    const Case cases[] = {{0, 0},
                          {WS_EX_DLGMODALFRAME, 1},
                          {WS_EX_CLIENTEDGE, 2},
                          {WS_EX_DLGMODALFRAME | WS_EX_CLIENTEDGE, 1}};
    const LONG base = ::GetWindowLongW(bar_, GWL_EXSTYLE) & ~LONG(WS_EX_DLGMODALFRAME | WS_EX_CLIENTEDGE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        ::SetWindowLongW(bar_, GWL_EXSTYLE, base | c.bits);
        EXPECT_EQ(band_->GetFrameStyle(), c.frame);
    }
}

TEST_F(LocalBar, SetFrameStyleChangesOnlyTheFrameBits) {
    constexpr LONG kModal = WS_EX_DLGMODALFRAME;
    constexpr LONG kEdge = WS_EX_CLIENTEDGE;
    constexpr LONG kFrameBits = kModal | kEdge;
    struct Case {
        LONG before;
        int value;
        LONG after;
        bool framed;  // SetWindowPos redrew the frame
    };
    const Case cases[] = {
        {0, 0, 0, false},         {0, 1, kModal, true},          {0, 2, kEdge, true},
        {kModal, 1, kModal, false}, {kModal, 2, kEdge, true},      {kModal, 0, 0, true},
        {kEdge, 2, kEdge, false},  {kEdge, 0, 0, true},           {kEdge, 1, kModal, true},
        {kFrameBits, 1, kModal, true}, {kFrameBits, 3, kFrameBits, false},
        {kModal, 3, kModal, false}, {0, -1, 0, false},
    };
    const LONG base = ::GetWindowLongW(bar_, GWL_EXSTYLE) & ~kFrameBits;
    ASSERT_TRUE(base & WS_EX_TOOLWINDOW);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "before " << c.before << " value " << c.value);
        ::SetWindowLongW(bar_, GWL_EXSTYLE, base | c.before);
        MessageCounter moves(bar_, WM_WINDOWPOSCHANGING);
        band_->SetFrameStyle(c.value);
        const LONG now = ::GetWindowLongW(bar_, GWL_EXSTYLE);
        EXPECT_EQ(now & kFrameBits, c.after);
        EXPECT_TRUE(now & WS_EX_TOOLWINDOW);
        EXPECT_EQ(moves.Count() > 0, c.framed);
    }
}
