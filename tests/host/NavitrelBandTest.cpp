// navitrel.dll's own band, registered and created by CLSID through the
// registry, opens in the folder window and closes as Explorer closes it.
#include <windows.h>
#include <exdisp.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "FolderWindow.h"
#include "WindowCapture.h"
#include "support/ComPtr.h"
#include "support/Handles.h"
#include "support/TestSupport.h"

using namespace testsupport;

namespace {

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return std::string();
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(size > 0 ? size : 0), '\0');
    if (size > 0) ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), &bytes[0], size, nullptr, nullptr);
    return bytes;
}

// A text as an element of the file holds it.
std::string XmlText(const std::wstring& text) {
    std::string escaped;
    for (char c : Utf8(text)) {
        if (c == '&') escaped += "&amp;";
        else if (c == '<') escaped += "&lt;";
        else if (c == '>') escaped += "&gt;";
        else escaped += c;
    }
    return escaped;
}

// The shell's parsing name of a special folder (SHGDN_FORPARSING, asked of
// its parent folder).
std::wstring ParsingNameOf(int csidl) {
    LPITEMIDLIST list = nullptr;
    if (FAILED(::SHGetSpecialFolderLocation(nullptr, csidl, &list)) || !list) return std::wstring();
    std::wstring name;
    ComPtr<IShellFolder> parent;
    LPCITEMIDLIST last = nullptr;
    STRRET text{};
    wchar_t* whole = nullptr;
    if (SUCCEEDED(::SHBindToParent(list, IID_IShellFolder, parent.PutVoid(), &last)) &&
        SUCCEEDED(parent->GetDisplayNameOf(last, SHGDN_FORPARSING, &text)) &&
        SUCCEEDED(::StrRetToStrW(&text, last, &whole)) && whole)
        name = whole;
    ::CoTaskMemFree(whole);
    ::CoTaskMemFree(list);
    return name;
}

std::vector<std::wstring> RowTexts(HWND bar) {
    std::vector<std::wstring> texts;
    const LRESULT count = ::SendMessageW(bar, LB_GETCOUNT, 0, 0);
    for (LRESULT row = 0; row < count; ++row) {
        const LRESULT length = ::SendMessageW(bar, LB_GETTEXTLEN, WPARAM(row), 0);
        std::wstring text(size_t(length > 0 ? length : 0) + 1, L'\0');
        ::SendMessageW(bar, LB_GETTEXT, WPARAM(row), LPARAM(&text[0]));
        text.resize(size_t(length > 0 ? length : 0));
        texts.push_back(text);
    }
    return texts;
}

// The items file of a first-start bar whose rows read as rows: the special
// folders of a first start, in their order, with the separator before the
// Recycle Bin; each shortcut under its name on the bar.
std::string FirstStartItemsFile(const std::vector<std::wstring>& rows) {
    const int folders[] = {CSIDL_DRIVES, CSIDL_DESKTOP, CSIDL_CONTROLS, CSIDL_NETWORK, CSIDL_PRINTERS, CSIDL_BITBUCKET};
    std::string file = "<Navitrel><Items>";
    size_t folder = 0;
    for (const std::wstring& row : rows) {
        if (row == L"SEPARATOR") {
            file += "<Item><Type>Separator</Type></Item>";
            continue;
        }
        const std::wstring path = folder < std::size(folders) ? ParsingNameOf(folders[folder++]) : L"(no folder left)";
        file += "<Item><Type>ShortCut</Type><Name>" + XmlText(row) + "</Name><Path>" + XmlText(path) +
                "</Path></Item>";
    }
    return file + "</Items></Navitrel>\n";
}

// The settings file of a bar with the first-start settings: the bar's
// colours the default colour (CLR_DEFAULT), the tooltip's black on white.
std::string FirstStartSettingsFile() {
    auto color = [](int) { return std::to_string(CLR_DEFAULT); };
    return "<Navitrel><Settings>"
           "<General><TitleBarMode>1</TitleBarMode><TitleBarCaption/><WindowFrame>0</WindowFrame>"
           "<BGColor>" + color(COLOR_WINDOW) + "</BGColor><HotTrackMode>1</HotTrackMode>"
           "<BGHotColor>" + color(COLOR_HIGHLIGHT) + "</BGHotColor>"
           "<ItemHotColor>" + color(COLOR_HIGHLIGHTTEXT) + "</ItemHotColor></General>"
           "<Items><DataDisplay>229</DataDisplay><ItemSize>48</ItemSize>"
           "<ItemFontColor>" + color(COLOR_WINDOWTEXT) + "</ItemFontColor><ItemLock>0</ItemLock>"
           "<InternalLock>0</InternalLock><Font><FontName>Arial</FontName><FontSet>0</FontSet>"
           "<FontSize>-13</FontSize><FontWeight>700</FontWeight></Font></Items>"
           "<Separator><LineStyle>0</LineStyle><LineThickness>2</LineThickness><LineWidth>90</LineWidth>"
           "<LineColor>" + color(COLOR_WINDOWTEXT) + "</LineColor></Separator>"
           "<ToolTips><Enabled>1</Enabled><FrameColor>0</FrameColor><FillColor>16777215</FillColor>"
           "<TextColor>0</TextColor><RoundRect>1</RoundRect><FramedRect>1</FramedRect><HoverTime>200</HoverTime>"
           "<Opacity>100</Opacity><FadeSpeed>0</FadeSpeed></ToolTips>"
           "</Settings></Navitrel>\n";
}

}  // namespace

TEST(NavitrelBand, OpensByClsidAndClosingThroughTheBrowserSavesItsFiles) {
    ASSERT_EQ(EnsureNavitrelRegistered(), S_OK);
    ScopedAppDataFolder appData;
    ASSERT_TRUE(appData.Ready());
    ModalBoxWatcher boxes;
    host::FolderWindow window;
    host::FolderWindowOptions options;
    options.loadHelperObjects = false;
    ASSERT_TRUE(window.Open(options));

    UniqueVariant clsid;
    clsid.Get()->vt = VT_BSTR;
    clsid.Get()->bstrVal = ::SysAllocString(GuidText(kBandClsid).c_str());
    UniqueVariant show;
    show.Get()->vt = VT_BOOL;
    show.Get()->boolVal = VARIANT_TRUE;
    ASSERT_EQ(window.Browser()->ShowBrowserBar(clsid.Get(), show.Get(), nullptr), S_OK);
    ASSERT_TRUE(window.Bar().IsOpen());
    ComPtr<IDeskBand> band;
    EXPECT_EQ(window.Bar().Band()->QueryInterface(IID_IDeskBand, band.PutVoid()), S_OK);
    HWND barWindow = window.Bar().BandWindow();
    ASSERT_TRUE(::IsWindow(barWindow));
    // The rows come in the bar's first turn of its own.
    EXPECT_TRUE(PumpUntil([&] { return RowTexts(barWindow).size() == 7u; }));
    const std::vector<std::wstring> rows = RowTexts(barWindow);
    ASSERT_EQ(rows.size(), 7u) << "the first-start rows";
    EXPECT_EQ(::GetParent(barWindow), window.Bar().Rebar());
    host::WaitUntilPainted(window.Window(), 3000);
    band.Reset();

    show.Get()->boolVal = VARIANT_FALSE;
    EXPECT_EQ(window.Browser()->ShowBrowserBar(clsid.Get(), show.Get(), nullptr), S_OK);
    EXPECT_TRUE(PumpUntil([&] { return !window.Bar().IsOpen(); }));
    EXPECT_FALSE(::IsWindow(barWindow));
    // What a first-start bar that nobody changed writes, byte for byte.
    EXPECT_EQ(ReadFileBytes(appData.ItemsFile()), FirstStartItemsFile(rows));
    EXPECT_EQ(ReadFileBytes(appData.SettingsFile()), FirstStartSettingsFile());
    EXPECT_EQ(boxes.Count(), 0u) << std::string(boxes.Last().text.begin(), boxes.Last().text.end());
}
