// Every open bar shows the same shortcuts: bars in folder windows on threads
// of their own (as Explorer runs them), the dock and a second host process,
// all through navitrel.dll, changed as a user changes them (drops, keys, the
// menu, the options sheet) and seen from outside: the rows of each bar
// window, what a screen reader reads there, its pixels and the bytes of the
// files.
#include <windows.h>
#include <shlobj.h>
#include <oleacc.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "BandTesting.h"
#include "DockProcess.h"
#include "DropFixture.h"
#include "OptionsSheetTesting.h"
#include "ThreadedBar.h"
#include "UiTesting.h"
#include "resources/options_ids.h"
#include "support/DockWindowClass.h"
#include "support/TestSupport.h"

using bandtest::ThreadedBar;

namespace {

// A change in one bar shows in the others of its process at once; it is in
// the file within about a second, and a bar of another process, which hears
// of it from the file, shows it a second later. The margins are for a loaded
// machine.
constexpr DWORD kSameProcessMs = 2000;
constexpr DWORD kOtherProcessMs = 4000;
// A program's window and bar, and a file read at start-up, under Wine.
constexpr DWORD kStartMs = 20000;

// Side by side, clear of each other and of the screen's corner (where the
// colour palette parks the pointer).
constexpr RECT kLeft{20, 20, 630, 620};
constexpr RECT kRight{650, 20, 1260, 620};

using Rows = std::vector<std::wstring>;

std::wstring Join(const Rows& rows) {
    std::wstring text = L"[";
    for (size_t i = 0; i < rows.size(); ++i) text += (i ? L", " : L"") + rows[i];
    return text + L"]";
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// A bar's rows as its list box holds them (a window of this process or
// another): a shortcut's text, "-" for a separator, "gap" for the gap a drag
// opens.
Rows RowsOf(HWND bar) {
    Rows rows;
    for (const std::wstring& text : docktest::RowTexts(bar)) {
        if (::lstrcmpiW(text.c_str(), L"SEPARATOR") == 0)
            rows.push_back(L"-");
        else if (::lstrcmpiW(text.c_str(), L"RailstripSpacerItem") == 0)
            rows.push_back(L"gap");
        else
            rows.push_back(text);
    }
    return rows;
}

// The rows of a bar of this process as a screen reader reads them, asked on
// the bar's thread: each row's name, "-" for a separator.
Rows NamesOf(ThreadedBar& bar) {
    Rows names;
    bar.Run([&] {
        ComPtr<IAccessible> list;
        if (FAILED(::AccessibleObjectFromWindow(bar.Bar(), OBJID_CLIENT, __uuidof(IAccessible), list.PutVoid())) ||
            !list)
            return;
        long count = 0;
        list->get_accChildCount(&count);
        for (long id = 1; id <= count; ++id) {
            VARIANT child;
            child.vt = VT_I4;
            child.lVal = id;
            VARIANT role;
            ::VariantInit(&role);
            if (SUCCEEDED(list->get_accRole(child, &role)) && role.vt == VT_I4 && role.lVal == ROLE_SYSTEM_SEPARATOR) {
                names.push_back(L"-");
                continue;
            }
            BSTR name = nullptr;
            list->get_accName(child, &name);
            names.push_back(name ? name : L"");
            ::SysFreeString(name);
        }
    });
    return names;
}

Rows Sorted(Rows rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
}

// A path as the shell spells it when it parses it (its parsing name).
std::wstring ShellParsingName(const std::wstring& path) {
    PIDLIST_ABSOLUTE list = nullptr;
    if (FAILED(::SHParseDisplayName(path.c_str(), nullptr, &list, 0, nullptr)) || !list) return path;
    UniqueCoTaskMem owner(list);
    PWSTR name = nullptr;
    if (FAILED(::SHGetNameFromIDList(list, SIGDN_DESKTOPABSOLUTEPARSING, &name)) || !name) return path;
    std::wstring text = name;
    ::CoTaskMemFree(name);
    return text;
}

// Where a drop lands on a bar: the gap above its first visible row, above
// the row below that, or below its last row.
enum class Place { Top, Second, End };

// A shell item dragged over a bar through the band's IDropTarget, from
// DragEnter to Drop; made, used and let go on the bar's thread.
class DropGesture {
public:
    DropGesture(const ThreadedBar& bar, const std::wstring& folder, const std::wstring& name)
        : DropGesture(bar, folder, Rows{name}) {}
    DropGesture(const ThreadedBar& bar, const std::wstring& folder, const Rows& names) : bar_(bar.Bar()) {
        data_ = bandtest::ShellDataFor(folder, names);
        if (bar.Band()) bar.Band()->QueryInterface(IID_IDropTarget, target_.PutVoid());
    }
    bool Ready() const { return data_ && target_; }

    // DragEnter and DragOver at place: the bar opens its gap.
    void Enter(Place place) {
        point_ = PointAt(place);
        DWORD effect = kOffered;
        target_->DragEnter(data_.Get(), MK_LBUTTON, point_, &effect);
        effect = kOffered;
        target_->DragOver(MK_LBUTTON, point_, &effect);
    }
    HRESULT Drop() {
        DWORD effect = kOffered;
        return target_->Drop(data_.Get(), MK_LBUTTON, point_, &effect);
    }

private:
    static constexpr DWORD kOffered = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;

    POINTL PointAt(Place place) const {
        POINT p{};
        if (place != Place::End) {
            RECT row{};
            const LRESULT top = ::SendMessageW(bar_, LB_GETTOPINDEX, 0, 0) + (place == Place::Second ? 1 : 0);
            ::SendMessageW(bar_, LB_GETITEMRECT, WPARAM(top), LPARAM(&row));
            p = POINT{(row.left + row.right) / 2, row.top + (row.bottom - row.top) / 10};
        } else {
            RECT client{};
            ::GetClientRect(bar_, &client);
            p = POINT{client.right / 2, client.bottom - 3};
        }
        ::ClientToScreen(bar_, &p);
        return POINTL{p.x, p.y};
    }

    HWND bar_;
    ComPtr<IDataObject> data_;
    ComPtr<IDropTarget> target_;
    POINTL point_{};
};

// A screen point of a bar below its rows, where its menu offers "Add Seperator" first and the options second.
POINT BelowRows(HWND bar) {
    RECT rc{};
    ::GetWindowRect(bar, &rc);
    return POINT{(rc.left + rc.right) / 2, rc.bottom - 10};
}
constexpr int kMenuAddSeparator = 1;
constexpr int kMenuOptions = 2;
// The first entry of a shortcut row's menu.
constexpr int kMenuEdit = 1;

// A screen point of a bar's row: fraction of its height from its top.
POINT InRow(HWND bar, int row, double down = 0.5) {
    RECT r{};
    ::SendMessageW(bar, LB_GETITEMRECT, WPARAM(row), LPARAM(&r));
    return testsupport::ToScreen(bar, POINT{(r.left + r.right) / 2, r.top + LONG((r.bottom - r.top) * down)});
}

// A real mouse drag: press at from, move through the points in small steps
// (pausing so the bar's thread follows), release at the last one.
void DragThrough(POINT from, std::initializer_list<POINT> through) {
    testsupport::MouseMove(from);
    ::Sleep(30);
    testsupport::MouseDown(from);
    ::Sleep(30);
    POINT last = from;
    for (POINT p : through) {
        for (int i = 1; i <= 4; ++i) {
            testsupport::MouseMove(POINT{last.x + (p.x - last.x) * i / 4, last.y + (p.y - last.y) * i / 4});
            ::Sleep(25);
        }
        last = p;
    }
    testsupport::MouseUp(last);
    ::Sleep(30);
}

BOOL CALLBACK MatchBarWindow(HWND hwnd, LPARAM found) {
    wchar_t name[64] = L"";
    ::GetClassNameW(hwnd, name, 64);
    if (::lstrcmpW(name, L"Railstrip") != 0) return TRUE;
    *reinterpret_cast<HWND*>(found) = hwnd;
    return FALSE;
}

// A bar in a program of its own beside this one: the dock, or the host
// stand-in's folder window with the bar open (a second Explorer process).
class OtherProcessBar {
public:
    enum class Kind { Dock, Host };

    OtherProcessBar(Kind kind, const std::wstring& emptyFolder)
        : topClass_(kind == Kind::Dock ? kDockWindowClass : L"CabinetWClass") {
        const std::wstring program = kind == Kind::Dock ? docktest::DockExePath() : testsupport::HostExePath();
        std::wstring commandLine = L"\"" + program + L"\"";
        if (kind == Kind::Host) commandLine += L" --show-bar --no-helpers --folder \"" + emptyFolder + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started{};
        if (!::CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &started))
            return;
        process_.Reset(started.hProcess);
        ::CloseHandle(started.hThread);
        processId_ = started.dwProcessId;
    }
    ~OtherProcessBar() { Close(); }
    OtherProcessBar(const OtherProcessBar&) = delete;
    OtherProcessBar& operator=(const OtherProcessBar&) = delete;

    // The bar window once the program shows it; null after kStartMs.
    HWND WaitForBar() {
        testsupport::PumpUntil(
            [&] {
                HWND top = docktest::FindTopLevelOf(processId_, topClass_);
                bar_ = nullptr;
                if (top) ::EnumChildWindows(top, MatchBarWindow, LPARAM(&bar_));
                return bar_ != nullptr || !process_;
            },
            kStartMs);
        return bar_;
    }
    // Closes the program's window as a user does (the bar writes its files
    // as it closes) and waits for the program to end.
    bool Close() {
        if (!process_) return true;
        if (HWND top = docktest::FindTopLevelOf(processId_, topClass_)) ::PostMessageW(top, WM_CLOSE, 0, 0);
        const bool ended = ::WaitForSingleObject(process_.Get(), kStartMs) == WAIT_OBJECT_0;
        if (!ended) ::TerminateProcess(process_.Get(), 99);
        process_.Reset();
        return ended;
    }

private:
    const wchar_t* topClass_;
    UniqueKernelHandle process_;
    DWORD processId_ = 0;
    HWND bar_ = nullptr;
};

class SharedBars : public ::testing::Test {
protected:
    void SetUp() override {
        bandtest::RequireRegistration();
        ASSERT_TRUE(appData_.Ready());
        Park();
        targets_ = appData_.Path() + L"\\Targets";
        empty_ = appData_.Path() + L"\\Empty";
        ASSERT_TRUE(::CreateDirectoryW(targets_.c_str(), nullptr));
        ASSERT_TRUE(::CreateDirectoryW(empty_.c_str(), nullptr));
        for (const wchar_t* name : {L"Alpha", L"Beta", L"Gamma", L"Delta"}) ASSERT_TRUE(MakeTarget(name));
        targets_ = ShellParsingName(targets_);
    }

    // The pointer off every window, so no bar takes a hot row from it.
    static void Park() { testsupport::MouseMove(POINT{1270, 1010}); }

    bool MakeTarget(const std::wstring& name) {
        return ::CreateDirectoryW((appData_.Path() + L"\\Targets\\" + name).c_str(), nullptr) != FALSE;
    }

    // The items file as the bar writes it for rows of folders in the
    // targets folder ("-" a separator, "Name=Folder" a shortcut named other
    // than its folder): no declaration, no indentation, one line.
    std::string ItemsXml(const Rows& rows) const {
        std::string xml = "<Navitrel><Items>";
        for (const std::wstring& row : rows) {
            if (row == L"-") {
                xml += "<Item><Type>Separator</Type></Item>";
                continue;
            }
            const size_t named = row.find(L'=');
            const std::wstring name = row.substr(0, named);
            const std::wstring folder = named == std::wstring::npos ? row : row.substr(named + 1);
            xml += "<Item><Type>ShortCut</Type><Name>" + Narrow(name) + "</Name><Path>" + Narrow(targets_) + "\\" +
                   Narrow(folder) + "</Path></Item>";
        }
        return xml + "</Items></Navitrel>\n";
    }
    // A fresh Navitrel folder with an items file of these rows and no settings file.
    void WriteItems(const Rows& rows) {
        testsupport::DeleteFolderTree(appData_.NavitrelFolder());
        ASSERT_TRUE(::CreateDirectoryW(appData_.NavitrelFolder().c_str(), nullptr));
        ASSERT_TRUE(testsupport::WriteFileBytes(appData_.ItemsFile(), ItemsXml(rows)));
    }
    std::string ItemsFile() const { return testsupport::ReadFileBytes(appData_.ItemsFile()); }

    // Waits until the bar shows rows; on failure says what it showed.
    ::testing::AssertionResult Shows(HWND bar, const Rows& rows, DWORD timeoutMs) {
        if (testsupport::PumpUntil([&] { return RowsOf(bar) == rows; }, timeoutMs))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the bar shows " << ::testing::PrintToString(Join(RowsOf(bar)))
                                             << ", not " << ::testing::PrintToString(Join(rows));
    }
    // Waits until a screen reader reads these rows in the bar; on failure says what it read.
    ::testing::AssertionResult Reads(ThreadedBar& bar, const Rows& names, DWORD timeoutMs) {
        if (testsupport::PumpUntil([&] { return NamesOf(bar) == names; }, timeoutMs))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "a screen reader reads " << ::testing::PrintToString(Join(NamesOf(bar)))
                                             << ", not " << ::testing::PrintToString(Join(names));
    }
    // Waits until the items file holds rows, byte for byte as the bar writes them.
    ::testing::AssertionResult FileHolds(const Rows& rows, DWORD timeoutMs) {
        const std::string expected = ItemsXml(rows);
        if (testsupport::PumpUntil([&] { return ItemsFile() == expected; }, timeoutMs))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the items file holds " << ItemsFile() << "\nnot " << expected;
    }

    // A folder of the targets dropped on a bar at place, as one gesture on the bar's thread.
    bool Drop(ThreadedBar& bar, const std::wstring& name, Place place) {
        HRESULT dropped = E_FAIL;
        const bool ran = bar.Run([&] {
            DropGesture gesture(bar, targets_, name);
            if (!gesture.Ready()) return;
            gesture.Enter(place);
            dropped = gesture.Drop();
        });
        return ran && dropped == S_OK;
    }

    testsupport::ScopedAppDataFolder appData_;
    std::wstring targets_;
    std::wstring empty_;
};

}  // namespace

// A drop into the first bar shows in the second; a reorder with the keys in
// the second keeps the first's new row, in both bars and in the file, which
// the close of both bars leaves as it is.
TEST_F(SharedBars, TwoBarsOfOneProcessShowOneListOfRows) {
    WriteItems({L"Alpha", L"Beta"});
    {
        ThreadedBar first(kLeft);
        ThreadedBar second(kRight);
        ASSERT_TRUE(first.Opened() && second.Opened());
        ASSERT_TRUE(Shows(first.Bar(), {L"Alpha", L"Beta"}, kStartMs));
        ASSERT_TRUE(Shows(second.Bar(), {L"Alpha", L"Beta"}, kStartMs));

        ASSERT_TRUE(Drop(first, L"Gamma", Place::End));
        EXPECT_TRUE(Shows(first.Bar(), {L"Alpha", L"Beta", L"Gamma"}, kSameProcessMs));
        EXPECT_TRUE(Shows(second.Bar(), {L"Alpha", L"Beta", L"Gamma"}, kSameProcessMs)) << "the second bar";

        // In the second bar: the first row one place down.
        ASSERT_TRUE(second.Focus());
        testsupport::PressKey(VK_HOME);
        testsupport::PressKey(VK_DOWN, {VK_CONTROL, VK_SHIFT});
        const Rows moved = {L"Beta", L"Alpha", L"Gamma"};
        EXPECT_TRUE(Shows(second.Bar(), moved, kSameProcessMs)) << "the second bar";
        EXPECT_TRUE(Shows(first.Bar(), moved, kSameProcessMs)) << "the first bar";
        EXPECT_TRUE(FileHolds(moved, kOtherProcessMs)) << "written while the bars are open";
    }
    EXPECT_TRUE(FileHolds({L"Beta", L"Alpha", L"Gamma"}, 0)) << "after both bars closed";
}


// A bar with nothing to do keeps no worker thread (each costs the process
// its stack), and still takes the rows another process writes to the file,
// after which it lets its workers go again.
TEST_F(SharedBars, AnIdleBarKeepsNoWorkerAndStillTakesWhatAnotherProcessWrote) {
    WriteItems({L"Alpha", L"Beta"});
    {
        // The shell's and COM's own threads of a first bar come and stay.
        ThreadedBar first(kLeft);
        ASSERT_TRUE(first.Opened());
        ASSERT_TRUE(Shows(first.Bar(), {L"Alpha", L"Beta"}, kStartMs));
    }
    testsupport::PumpFor(3000);
    const int before = bandtest::ThreadCount();
    ThreadedBar bar(kLeft);
    ASSERT_TRUE(bar.Opened());
    ASSERT_TRUE(Shows(bar.Bar(), {L"Alpha", L"Beta"}, kStartMs));
    // Only the folder window's thread is left.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return bandtest::ThreadCount() <= before + 1; }, 10000))
        << bandtest::ThreadCount() - before - 1 << " thread(s) left running";
    ASSERT_TRUE(testsupport::WriteFileBytes(appData_.ItemsFile(), ItemsXml({L"Alpha", L"Beta", L"Gamma"})));
    EXPECT_TRUE(Shows(bar.Bar(), {L"Alpha", L"Beta", L"Gamma"}, kOtherProcessMs));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return bandtest::ThreadCount() <= before + 1; }, 10000))
        << bandtest::ThreadCount() - before - 1 << " thread(s) left running";
}

// Each kind of change a user makes in one bar (a removal with the keys, a row
// dragged with the mouse, a shortcut renamed in its dialog) is there for the
// next change of another bar, a drop: both bars and the file end with both.
TEST_F(SharedBars, EveryKindOfChangeIsKeptByTheNextChangeOfAnotherBar) {
    const struct {
        const char* name;
        void (*change)(ThreadedBar& bar);
        Rows changed;  // the rows a screen reader reads in the changed bar
        Rows shown;    // and in both bars after the other's drop
        Rows saved;
    } cases[] = {
        {"a row removed with Delete",
         [](ThreadedBar& bar) {
             ASSERT_TRUE(bar.Focus());
             testsupport::PressKey(VK_HOME);
             testsupport::PressKey(VK_DELETE);
         },
         {L"Beta", L"Gamma"}, {L"Beta", L"Gamma", L"Delta"}, {L"Beta", L"Gamma", L"Delta"}},
        {"a row dragged below the last",
         [](ThreadedBar& bar) {
             RECT last{};
             ::SendMessageW(bar.Bar(), LB_GETITEMRECT, 2, LPARAM(&last));
             const POINT below = testsupport::ToScreen(bar.Bar(), POINT{20, last.bottom + 30});
             DragThrough(InRow(bar.Bar(), 0), {InRow(bar.Bar(), 1), below});
         },
         {L"Beta", L"Gamma", L"Alpha"}, {L"Beta", L"Gamma", L"Alpha", L"Delta"},
         {L"Beta", L"Gamma", L"Alpha", L"Delta"}},
        {"a shortcut renamed in its dialog",
         [](ThreadedBar& bar) {
             ASSERT_TRUE(docktest::ChooseFromBarMenu(bar.Bar(), InRow(bar.Bar(), 0), kMenuEdit));
             const HWND dialog = uitest::WaitForThreadWindow(bar.ThreadId(), L"#32770", kStartMs);
             ASSERT_TRUE(dialog) << "the item dialog";
             ::SendMessageW(::GetDlgItem(dialog, 214), WM_SETTEXT, 0, LPARAM(L"Renamed"));
             ::PostMessageW(::GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
             EXPECT_TRUE(uitest::WaitUntilGone(dialog));
         },
         {L"Renamed", L"Beta", L"Gamma"}, {L"Renamed", L"Beta", L"Gamma", L"Delta"},
         {L"Renamed=Alpha", L"Beta", L"Gamma", L"Delta"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteItems({L"Alpha", L"Beta", L"Gamma"});
        {
            ThreadedBar first(kLeft);
            ThreadedBar second(kRight);
            ASSERT_TRUE(first.Opened() && second.Opened());
            ASSERT_TRUE(Shows(first.Bar(), {L"Alpha", L"Beta", L"Gamma"}, kStartMs));
            ASSERT_TRUE(Shows(second.Bar(), {L"Alpha", L"Beta", L"Gamma"}, kStartMs));

            c.change(second);
            Park();
            ASSERT_TRUE(second.Run([] {})) << "the change is over";
            const ::testing::AssertionResult changed = Reads(second, c.changed, kSameProcessMs);
            EXPECT_TRUE(changed) << "the changed bar";
            if (!changed) continue;  // on to the next case

            ASSERT_TRUE(Drop(first, L"Delta", Place::End));
            EXPECT_TRUE(Reads(first, c.shown, kSameProcessMs)) << "the bar of the drop";
            EXPECT_TRUE(Reads(second, c.shown, kSameProcessMs)) << "the changed bar";
            EXPECT_TRUE(FileHolds(c.saved, kOtherProcessMs)) << "written while the bars are open";
        }
        EXPECT_TRUE(FileHolds(c.saved, 0)) << "after both bars closed";
    }
}

// A change in this process shows in the bar of another (the dock, a second
// host process), and the other's change shows here; the file holds both,
// also once both have closed.
TEST_F(SharedBars, ABarOfAnotherProcessTakesTheChangesFromTheFile) {
    for (OtherProcessBar::Kind kind : {OtherProcessBar::Kind::Dock, OtherProcessBar::Kind::Host}) {
        SCOPED_TRACE(kind == OtherProcessBar::Kind::Dock ? "the dock" : "a second host process");
        WriteItems({L"Alpha", L"Beta"});
        const Rows both = {L"Alpha", L"Beta", L"Gamma", L"-"};
        {
            ThreadedBar here(kLeft);
            ASSERT_TRUE(here.Opened());
            ASSERT_TRUE(Shows(here.Bar(), {L"Alpha", L"Beta"}, kStartMs));
            OtherProcessBar other(kind, empty_);
            const HWND there = other.WaitForBar();
            ASSERT_TRUE(there) << "the other program's bar";
            ASSERT_TRUE(Shows(there, {L"Alpha", L"Beta"}, kStartMs));

            ASSERT_TRUE(Drop(here, L"Gamma", Place::End));
            EXPECT_TRUE(Shows(there, {L"Alpha", L"Beta", L"Gamma"}, kOtherProcessMs)) << "the other process's bar";

            // There: a separator added at the end from its menu.
            ASSERT_TRUE(docktest::ChooseFromBarMenu(there, BelowRows(there), kMenuAddSeparator));
            EXPECT_TRUE(Shows(there, both, kSameProcessMs)) << "the other process's bar";
            EXPECT_TRUE(Shows(here.Bar(), both, kOtherProcessMs)) << "this process's bar";
            EXPECT_TRUE(FileHolds(both, kOtherProcessMs)) << "written while the bars are open";
            EXPECT_TRUE(other.Close());
        }
        EXPECT_TRUE(FileHolds(both, 0)) << "after both bars closed";
    }
}

// Two bars drop a different folder each in the same instant, round after
// round: no row is ever lost, and both bars and the file end with every row
// in one order.
TEST_F(SharedBars, RowsAddedInTheSameInstantByTwoBarsAreAllKept) {
    constexpr int kRounds = 20;
    Rows expected = {L"Alpha"};
    WriteItems(expected);
    std::vector<std::wstring> names[2];
    for (int round = 0; round < kRounds; ++round) {
        for (int bar = 0; bar < 2; ++bar) {
            wchar_t name[16] = L"";
            ::wsprintfW(name, L"%c%02d", bar ? L'B' : L'A', round);
            names[bar].push_back(name);
            ASSERT_TRUE(MakeTarget(name));
        }
    }
    ThreadedBar first(kLeft);
    ThreadedBar second(kRight);
    ASSERT_TRUE(first.Opened() && second.Opened());
    ASSERT_TRUE(Shows(first.Bar(), expected, kStartMs));
    ASSERT_TRUE(Shows(second.Bar(), expected, kStartMs));
    ThreadedBar* bars[2] = {&first, &second};

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        // Each bar holds its drag over its first row; both drop once both are there.
        UniqueKernelHandle go(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
        std::atomic<int> holding{0};
        HRESULT dropped[2] = {E_FAIL, E_FAIL};
        std::shared_ptr<ThreadedBar::Work> work[2];
        for (int b = 0; b < 2; ++b) {
            ThreadedBar& bar = *bars[b];
            const std::wstring name = names[b][size_t(round)];
            HRESULT& result = dropped[b];
            work[b] = bar.Begin([&, name] {
                DropGesture gesture(bar, targets_, name);
                if (gesture.Ready()) gesture.Enter(Place::Top);
                ++holding;
                ::WaitForSingleObject(go.Get(), kStartMs);
                if (gesture.Ready()) result = gesture.Drop();
            });
        }
        EXPECT_TRUE(testsupport::PumpUntil([&] { return holding == 2; }, kStartMs));
        ::SetEvent(go.Get());
        ASSERT_TRUE(ThreadedBar::Wait(work[0]) && ThreadedBar::Wait(work[1]));
        ASSERT_EQ(dropped[0], S_OK);
        ASSERT_EQ(dropped[1], S_OK);
        expected.push_back(names[0][size_t(round)]);
        expected.push_back(names[1][size_t(round)]);
        for (HWND bar : {first.Bar(), second.Bar()}) {
            ASSERT_TRUE(testsupport::PumpUntil([&] { return Sorted(RowsOf(bar)) == Sorted(expected); },
                                               kSameProcessMs))
                << (bar == first.Bar() ? "the first" : "the second") << " bar shows " << Join(RowsOf(bar))
                << "; both rows of every round so far are " << Join(Sorted(expected));
        }
    }
    const Rows shown = RowsOf(first.Bar());
    EXPECT_EQ(RowsOf(second.Bar()), shown) << "one order in both bars";
    EXPECT_TRUE(FileHolds(shown, kOtherProcessMs));
}

// A bar holding a drag (entered, not yet dropped) while another bar adds a
// separator, in this process or in another one that then closes: after the
// drop the bar shows the separator and its dropped row, and so does the file.
TEST_F(SharedBars, ABarInADragTakesTheOtherChangeAfterItsDrop) {
    for (bool sameProcess : {true, false}) {
        SCOPED_TRACE(sameProcess ? "a bar of this process" : "a bar of another process");
        WriteItems({L"Alpha", L"Beta"});
        const Rows both = {L"Gamma", L"Alpha", L"Beta", L"-"};
        {
            ThreadedBar here(kLeft);
            ASSERT_TRUE(here.Opened());
            ASSERT_TRUE(Shows(here.Bar(), {L"Alpha", L"Beta"}, kStartMs));
            std::unique_ptr<ThreadedBar> neighbour;
            std::unique_ptr<OtherProcessBar> other;
            HWND there = nullptr;
            if (sameProcess) {
                neighbour.reset(new ThreadedBar(kRight));
                ASSERT_TRUE(neighbour->Opened());
                there = neighbour->Bar();
            } else {
                other.reset(new OtherProcessBar(OtherProcessBar::Kind::Host, empty_));
                there = other->WaitForBar();
                ASSERT_TRUE(there) << "the other program's bar";
            }
            ASSERT_TRUE(Shows(there, {L"Alpha", L"Beta"}, kStartMs));

            std::unique_ptr<DropGesture> gesture;
            ASSERT_TRUE(here.Run([&] {
                gesture.reset(new DropGesture(here, targets_, L"Gamma"));
                if (gesture->Ready()) gesture->Enter(Place::Top);
            }));
            ASSERT_TRUE(gesture && gesture->Ready());
            ASSERT_TRUE(Shows(here.Bar(), {L"gap", L"Alpha", L"Beta"}, 0)) << "the drag is over the bar";

            ASSERT_TRUE(docktest::ChooseFromBarMenu(there, BelowRows(there), kMenuAddSeparator));
            EXPECT_TRUE(Shows(there, {L"Alpha", L"Beta", L"-"}, kSameProcessMs)) << "the other bar";
            if (other) {
                EXPECT_TRUE(other->Close()) << "its close writes the file";
            }
            // The dragging bar hears of the change before its drop, and keeps its gap.
            testsupport::PumpFor(1500);
            const Rows held = RowsOf(here.Bar());
            EXPECT_TRUE(!held.empty() && held.front() == L"gap") << "the drag's gap, in " << Join(held);

            HRESULT dropped = E_FAIL;
            ASSERT_TRUE(here.Run([&] {
                dropped = gesture->Drop();
                gesture.reset();
            }));
            EXPECT_EQ(dropped, S_OK);
            EXPECT_TRUE(Shows(here.Bar(), both, kSameProcessMs)) << "the bar that dropped";
            if (neighbour) {
                EXPECT_TRUE(Shows(there, both, kSameProcessMs)) << "the other bar";
            }
            EXPECT_TRUE(FileHolds(both, kOtherProcessMs)) << "written while the bar is open";
        }
        EXPECT_TRUE(FileHolds(both, 0)) << "after the bars closed";
    }
}

// "&Done" of the options sheet opened from one bar's menu repaints the other
// bar of the process in the new background colour.
TEST_F(SharedBars, OptionsDoneInOneBarChangesTheLookOfTheOther) {
    constexpr COLORREF kRed = RGB(255, 0, 0);
    constexpr int kRedCell = 16;
    WriteItems({L"Alpha", L"Beta"});
    ThreadedBar first(kLeft);
    ThreadedBar second(kRight);
    ASSERT_TRUE(first.Opened() && second.Opened());
    ASSERT_TRUE(Shows(first.Bar(), {L"Alpha", L"Beta"}, kStartMs));
    ASSERT_TRUE(Shows(second.Bar(), {L"Alpha", L"Beta"}, kStartMs));
    // The empty area below the rows.
    auto background = [](HWND bar) {
        RECT client{};
        ::GetClientRect(bar, &client);
        return testsupport::WindowPixels(bar).At(client.right / 2, client.bottom - 3);
    };
    ASSERT_NE(background(second.Bar()), kRed);

    ASSERT_TRUE(docktest::ChooseFromBarMenu(first.Bar(), BelowRows(first.Bar()), kMenuOptions));
    const HWND sheet = uitest::WaitForThreadWindow(first.ThreadId(), L"#32770", kStartMs);
    ASSERT_TRUE(sheet) << "the options sheet";
    uitest::SheetDriver driver(sheet);
    driver.PickColor(0, IDC_GENERAL_BG_COLOR, uitest::KeysForCell(kRedCell));
    driver.Done();
    ASSERT_FALSE(::IsWindow(sheet));

    EXPECT_TRUE(testsupport::PumpUntil([&] { return background(first.Bar()) == kRed; }, kSameProcessMs))
        << "the first bar";
    EXPECT_TRUE(testsupport::PumpUntil([&] { return background(second.Bar()) == kRed; }, kSameProcessMs))
        << "the second bar is drawn in 0x" << std::hex << background(second.Bar());
    // The settings file as the sheet writes it: the first-start settings
    // (colours the system's, CLR_DEFAULT) with the new background.
    const std::string system = std::to_string(CLR_DEFAULT);
    const std::string settings =
        "<Navitrel><Settings>"
        "<General><TitleBarMode>1</TitleBarMode><TitleBarCaption/><WindowFrame>0</WindowFrame>"
        "<BGColor>255</BGColor><HotTrackMode>1</HotTrackMode><BGHotColor>" + system + "</BGHotColor>"
        "<ItemHotColor>" + system + "</ItemHotColor></General>"
        "<Items><DataDisplay>229</DataDisplay><ItemSize>48</ItemSize><ItemFontColor>" + system +
        "</ItemFontColor><ItemLock>0</ItemLock><InternalLock>0</InternalLock><Font><FontName>Arial</FontName>"
        "<FontSet>0</FontSet><FontSize>-13</FontSize><FontWeight>700</FontWeight></Font></Items>"
        "<Separator><LineStyle>0</LineStyle><LineThickness>2</LineThickness><LineWidth>90</LineWidth>"
        "<LineColor>" + system + "</LineColor></Separator>"
        "<ToolTips><Enabled>1</Enabled><FrameColor>0</FrameColor><FillColor>16777215</FillColor>"
        "<TextColor>0</TextColor><RoundRect>1</RoundRect><FramedRect>1</FramedRect><HoverTime>200</HoverTime>"
        "<Opacity>100</Opacity><FadeSpeed>0</FadeSpeed></ToolTips>"
        "</Settings></Navitrel>\n";
    EXPECT_EQ(testsupport::ReadFileBytes(appData_.SettingsFile()), settings);
}

// A drop of many items, and at once (before the bar's thread takes another
// message, so before any of their names came) the row it went next to is
// removed, or the bar is closed: the dropped rows land where the drop put them,
// each under its own name, and the items file holds byte for byte what the
// drop and the removal make.
TEST_F(SharedBars, ALargeDropSurvivesARemovalOrACloseBeforeItsNamesCome) {
    constexpr int kItems = 300;
    Rows dropped;
    for (int i = 0; i < kItems; ++i) {
        wchar_t name[16] = L"";
        ::wsprintfW(name, L"Many%03d", i);
        dropped.push_back(name);
        ASSERT_TRUE(MakeTarget(name));
    }
    struct Case {
        const char* what;
        bool close;
    };
    for (const Case c : {Case{"the row above the drop removed", false}, Case{"the bar closed", true}}) {
        SCOPED_TRACE(c.what);
        WriteItems({L"Alpha", L"Beta", L"Gamma"});
        // Dropped above Beta: Alpha goes, or the bar closes, before any row is in.
        Rows expected = c.close ? Rows{L"Alpha"} : Rows{};
        expected.insert(expected.end(), dropped.begin(), dropped.end());
        expected.push_back(L"Beta");
        expected.push_back(L"Gamma");
        {
            ThreadedBar bar(kLeft);
            ASSERT_TRUE(bar.Opened());
            ASSERT_TRUE(Shows(bar.Bar(), {L"Alpha", L"Beta", L"Gamma"}, kStartMs));
            HRESULT result = E_FAIL;
            ASSERT_TRUE(bar.Run([&] {
                DropGesture gesture(bar, targets_, dropped);
                if (!gesture.Ready()) return;
                gesture.Enter(Place::Second);
                result = gesture.Drop();
                if (c.close) {
                    ::SendMessageW(bar.Window(), WM_CLOSE, 0, 0);
                } else {
                    ::SendMessageW(bar.Bar(), LB_SETCURSEL, 0, 0);
                    ::SendMessageW(bar.Bar(), WM_KEYDOWN, VK_DELETE, 0);
                }
            }));
            ASSERT_EQ(result, S_OK);
            if (!c.close) {
                EXPECT_TRUE(Shows(bar.Bar(), expected, kStartMs));
                EXPECT_TRUE(Reads(bar, expected, kSameProcessMs)) << "a screen reader reads every name";
                EXPECT_TRUE(FileHolds(expected, kOtherProcessMs)) << "written while the bar is open";
            }
        }
        EXPECT_TRUE(FileHolds(expected, 0)) << "after the bar closed";
    }
}
