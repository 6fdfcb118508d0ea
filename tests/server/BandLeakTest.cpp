// Opening and closing the bar many times leaves nothing behind.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "BandTesting.h"
#include "FolderWindow.h"
#include "support/TestSupport.h"

using testsupport::kBandClsid;

namespace {

using bandtest::CountProcessObjects;
using bandtest::ProcessCounts;

// The test data paths are ASCII.
std::string Ascii(const std::wstring& text) {
    std::string bytes;
    for (wchar_t c : text) bytes += char(c);
    return bytes;
}

// Rows whose pictures the bar decodes and keeps as bitmaps: an icon file and
// a JPEG picture, between plain shortcuts and a separator (7 rows).
std::string ItemsWithPictures() {
    const std::string data = Ascii(testsupport::TestDataFolder());
    auto shortcut = [](const std::string& name, const std::string& path, const std::string& picture) {
        std::string item = "<Item><Type>ShortCut</Type><Name>" + name + "</Name><Path>" + path + "</Path>";
        if (!picture.empty()) item += "<Bitmap>" + picture + "</Bitmap>";
        return item + "</Item>";
    };
    return "<Navitrel><Items>" + shortcut("Icon picture", "C:\\windows", data + "\\items-picture.ico") +
           shortcut("Photo", "C:\\windows\\system32", data + "\\powerdusk\\blue.jpg") +
           shortcut("Plain", "C:\\windows\\system32\\drivers", "") + "<Item><Type>Separator</Type></Item>" +
           shortcut("Icon again", "C:\\windows\\fonts", data + "\\items-picture.ico") +
           shortcut("Photo again", "C:\\windows\\temp", data + "\\powerdusk\\blue.jpg") +
           shortcut("Bin", "::{645FF040-5081-101B-9F08-00AA002F954E}", "") + "</Items></Navitrel>";
}

// One cycle: the bar opens with its rows, a row is selected (as a key press
// selects it), the bar paints, and the host closes it.
bool OpenAndClose(host::FolderWindow& folder) {
    if (folder.ShowBrowserBar(kBandClsid, true) != S_OK) return false;
    HWND bar = folder.Bar().BandWindow();
    // The rows come in the bar's own turns.
    const bool filled = bandtest::WaitUntilRowsShown(bar, 7);
    ::SendMessageW(bar, WM_KEYDOWN, VK_DOWN, 0);
    const bool selected = ::SendMessageW(bar, LB_GETCURSEL, 0, 0) != LB_ERR;
    ::RedrawWindow(folder.Window(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    testsupport::PumpPending();
    folder.CloseBar();
    return filled && selected && !::IsWindow(bar);
}

}  // namespace

// GetGuiResources answers 0 under Wine, so the process's GDI objects are
// counted in its GDI handle table and its windows by enumeration; kernel
// handles and private memory are counted as BandTesting says.
TEST(BandLeaks, TwoHundredOpenAndCloseCyclesLeaveNothingBehind) {
    bandtest::RequireRegistration();
    testsupport::ScopedAppDataFolder appData;
    ASSERT_TRUE(appData.Ready());
    ::CreateDirectoryW(appData.NavitrelFolder().c_str(), nullptr);
    ASSERT_TRUE(testsupport::WriteFileBytes(appData.ItemsFile(), ItemsWithPictures()));
    host::FolderWindowOptions options;
    options.loadHelperObjects = false;
    host::FolderWindow folder;
    ASSERT_TRUE(folder.Open(options));

    // The first bars load the module, GDI+, the shell's caches and the heap's
    // working set.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(OpenAndClose(folder));
    const ProcessCounts before = CountProcessObjects();
    ASSERT_GT(before.gdiObjects, 0) << "no GDI handle table to count in";
    ASSERT_GT(before.kernelHandles, 0) << "no count of kernel handles";
    ASSERT_GT(before.privateBytes, 0u);

    for (int i = 0; i < 200; ++i) ASSERT_TRUE(OpenAndClose(folder)) << "cycle " << i;

    const ProcessCounts after = CountProcessObjects();
    EXPECT_EQ(after.gdiObjects, before.gdiObjects);
    EXPECT_EQ(after.windows, before.windows);
    EXPECT_EQ(after.kernelHandles, before.kernelHandles) << bandtest::DescribeHandles(before, after);
    // One decoded picture is at least 32 × 32 × 4 bytes: keeping one a cycle
    // grows private memory by more than 800 KB over the cycles, a bar's rows
    // (their names, targets and pictures) by megabytes. Less than that is the
    // heap's own slack.
    EXPECT_LT(after.privateBytes, before.privateBytes + 512 * 1024)
        << "private bytes grew from " << before.privateBytes << " to " << after.privateBytes;

    folder.Close();
    using CanUnloadNow = HRESULT(WINAPI*)();
    auto canUnload = reinterpret_cast<CanUnloadNow>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"navitrel.dll"), "DllCanUnloadNow")));
    ASSERT_NE(canUnload, nullptr);
    EXPECT_EQ(canUnload(), S_OK) << "a band object is still alive";
}

// A count that moves when a GDI object is made: the measure itself works.
TEST(BandLeaks, TheGdiCountSeesOneFont) {
    const int before = bandtest::LiveGdiObjectCount();
    HFONT font = ::CreateFontW(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, L"Arial");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(bandtest::LiveGdiObjectCount(), before + 1);
    UniqueHFont owner(font);
    owner.Reset();
    EXPECT_EQ(bandtest::LiveGdiObjectCount(), before);
}
