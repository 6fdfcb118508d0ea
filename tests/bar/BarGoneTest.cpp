// The host ends the bar while the user is in the middle of something on it (a
// row being dragged, the item dialog): what the close saved is every row in
// its place, and nothing touches or saves the bar afterwards.
#include "BarInputFixture.h"
#include "BarFrame.h"
#include "server/BandDialogs.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace testsupport;

namespace bartest {
namespace {

using Names = std::vector<std::wstring>;

// The Name of every Item of an items file, in order ("" for an Item without
// one: a separator or an empty entry).
Names StoredNames(const std::string& file) {
    Names names;
    for (size_t at = file.find("<Item>"); at != std::string::npos; at = file.find("<Item>", at + 1)) {
        const size_t end = file.find("</Item>", at);
        const std::string item = file.substr(at, end == std::string::npos ? std::string::npos : end - at);
        const size_t name = item.find("<Name>");
        const size_t nameEnd = item.find("</Name>");
        names.push_back(name == std::string::npos || nameEnd == std::string::npos
                            ? L""
                            : std::wstring(item.begin() + name + 6, item.begin() + nameEnd));
    }
    return names;
}

bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = 10000) {
    const ULONGLONG end = ::GetTickCount64() + timeoutMs;
    while (!done()) {
        if (::GetTickCount64() >= end) return false;
        ::Sleep(20);
    }
    return true;
}

class BarGone : public BarInput {
public:
    // As the host does when the frame's bar is hidden (ShowBrowserBar):
    // CloseDW, SetSite(null) and release, from the host's own message.
    void EndBandFromHost() { ::PostMessageW(folder_.Window(), host::BarFrame::kCloseRequest, 0, 0); }
    bool BarEnded() const { return !::IsWindow(bar_); }
};

}  // namespace

// The folder window closes (as Alt+F4 closes it) while a row is dragged: the
// file holds every row in its place, the dragged one too, and no empty Item.
TEST_F(BarGone, ClosedWhileARowIsDraggedSavesEveryRowAndNoGap) {
    SetRows({L"Anna", L"Bruno", L"Clara"});
    const POINT from = AtRow(0);
    const POINT to = AtRow(2);
    Names during;
    Input([&] {
        MouseMove(from);
        ::Sleep(30);
        MouseDown(from);
        ::Sleep(30);
        for (int i = 1; i <= 4; ++i) {
            MouseMove(POINT{from.x, from.y + (to.y - from.y) * i / 4});
            ::Sleep(25);
        }
        ::Sleep(150);
        during = Rows();
        ::SendMessageW(folder_.Window(), WM_CLOSE, 0, 0);
        MouseUp(to);
        ::Sleep(30);
    });
    ASSERT_EQ(during.size(), 3u);
    EXPECT_EQ(std::count(during.begin(), during.end(), L"gap"), 1) << "the row was out, the gap in";
    EXPECT_TRUE(BarEnded());
    EXPECT_EQ(StoredNames(ReadFileBytes(appData_.ItemsFile())), (Names{L"Anna", L"Bruno", L"Clara"}));
    EXPECT_EQ(::FindWindowW(L"Static", L"DraggerWindow"), nullptr) << "the drag's picture went with the bar";
}

// The host ends the band while the item dialog is open; OK afterwards
// changes and saves nothing: the file stays as the close wrote it.
TEST_F(BarGone, EndedDuringTheItemDialogOkSavesNothing) {
    SetRows({L"Anna", L"Bruno", L"Clara"});
    std::string atClose;
    bool ended = false;
    ModalBoxWatcher watcher([&](const ModalBox& box) {
        if (box.caption != L"Shortcut Settings") return ModalBoxWatcher::ClickButton(box.hwnd, IDCANCEL);
        EndBandFromHost();
        ended = WaitUntil([&] { return BarEnded(); });
        atClose = ReadFileBytes(appData_.ItemsFile());
        DWORD_PTR ignored = 0;
        ::SendMessageTimeoutW(::GetDlgItem(box.hwnd, 214), WM_SETTEXT, 0, LPARAM(L"Typed after the close"),
                              SMTO_NORMAL, 5000, &ignored);
        return ModalBoxWatcher::ClickButton(box.hwnd, IDOK);
    });
    EXPECT_FALSE(EditBandItem(band_.Object(), 1)) << "nothing was applied";
    watcher.Stop();
    ASSERT_EQ(watcher.Count(), 1u);
    ASSERT_TRUE(ended);
    EXPECT_EQ(StoredNames(atClose), (Names{L"Anna", L"Bruno", L"Clara"})) << "the close saved the rows";
    EXPECT_EQ(ReadFileBytes(appData_.ItemsFile()), atClose);
}

}  // namespace bartest
