// The settings file: the defaults and a full file key by key, every
// conversion and limit of the reader, and what a partial file still applies.
#include <gtest/gtest.h>

#include <windows.h>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "BarFileFixtures.h"
#include "model/ItemListWindow.h"
#include "model/TooltipSettings.h"
#include "model/BarSettings.h"
#include "persist/SettingsFile.h"
#include "support/AppDataFolder.h"

namespace {

// Decimal text of a value. Describe passes every setting through unsigned long first, so signed
// fields and colours print alike.
std::wstring Number(unsigned long value) { return std::to_wstring(value); }

// One bar's settings and the calls the file makes on the bar window and the
// host frame.
struct BarState {
    // Both start at their constructors' defaults, and the tests compare loaded states against
    // these defaults.
    BarSettings settings;
    TooltipSettings tooltip;
    // The frame style the fake getter reports; only the fake setter changes it.
    int frame = 0;
    // Every value passed to setFrameStyle, in order, whether or not it was taken.
    std::vector<int> frameCalls;
    // Each (show, store) pair passed to showCloseButton, in order.
    std::vector<std::pair<BOOL, BOOL>> closeButtonCalls;

    // The returned bar holds pointers and lambdas into this state, so the state must outlive it.
    // Save and Load build a new bar for each call and use it only during that call.
    SettingsFileBar Bar(HWND window) {
        SettingsFileBar bar;
        bar.window = window;
        bar.settings = &settings;
        bar.tooltip = &tooltip;
        bar.getFrameStyle = [this] { return frame; };
        // The fake records every value but changes frame only for 0 to 2, imitating the bar.
        bar.setFrameStyle = [this](int value) {
            frameCalls.push_back(value);
            if (value >= 0 && value <= 2) frame = value;
        };
        // The fake stores the mode only when store is set, and always reports success.
        bar.showCloseButton = [this](BOOL show, BOOL store) {
            closeButtonCalls.emplace_back(show, store);
            if (store) settings.CloseButtonMode = show;
            return TRUE;
        };
        return bar;
    }

    // Every stored value, to compare two states at once.
    std::wstring Describe() const {
        using U = unsigned long;
        // Values are joined with spaces, and the caption and face name follow in brackets, so two
        // states with equal text agree on every value listed.
        const BarSettings& s = settings;
        const LOGFONTW font = s.GetItemLogFont();
        std::wstring text;
        for (unsigned long v : std::initializer_list<unsigned long>{U(s.TitleBarMode), U(s.CloseButtonMode), U(frame),
                                s.BGColor, U(s.HotTrackMode), s.BGHotColor, s.ItemHotColor,
                                U(s.GetDataDisplay()), U(s.ItemSize), s.ItemFontColor,
                                U(s.ItemLock), U(s.InternalLock), U(font.lfCharSet),
                                U(font.lfHeight), U(font.lfWeight),
                                U(s.LineStyle), U(s.LineThickness),
                                U(s.LineWidth), s.LineColor, U(tooltip.Enabled),
                                tooltip.FrameColor, tooltip.FillColor, tooltip.TextColor,
                                U(tooltip.RoundRect), U(tooltip.FramedRect),
                                U(tooltip.HoverTime), U(tooltip.Opacity),
                                U(tooltip.FadeSpeed)})
            text += Number(v) + L" ";
        return text + L"[" + s.TitleBarCaption + L"] [" + font.lfFaceName + L"]";
    }
};

class SettingsFile : public testing::Test {
protected:
    // The test stops here if the application data folder is not ready, before any file is written
    // or read.
    void SetUp() override { ASSERT_TRUE(appData_.Ready()); }

    // Both take the state by reference, so loaded values and recorded calls land in the caller's
    // BarState.
    void Save(BarState& state) { SaveSettingsFile(state.Bar(window_.Get())); }
    void Load(BarState& state) { LoadSettingsFile(state.Bar(window_.Get())); }
    // Writes <Navitrel><Settings>groups</Settings></Navitrel> and reads it into state.
    void LoadGroups(BarState& state, const std::string& groups) {
        // An ASSERT inside this helper returns only from the helper. If the file cannot be
        // installed, Load is skipped and the test goes on with its state unchanged, with the
        // failure recorded.
        ASSERT_TRUE(InstallBarFile(appData_, appData_.SettingsFile(),
                                   "<Navitrel><Settings>" + groups + "</Settings></Navitrel>"));
        Load(state);
    }

    testsupport::ScopedAppDataFolder appData_;
    ItemListWindow window_;
};

}  // namespace

TEST_F(SettingsFile, DefaultsFileReadsKeyByKey) {
    BarState defaults;
    Save(defaults);
    // The saved file's tree is flattened here, each group as Name{...} and each key as
    // Key="value". With TitleBarMode 1, no CloseButtonMode key is written.
    const std::wstring expected =
        L"Navitrel{Settings{"
        // A default colour is written as CLR_DEFAULT, 0xFF000000.
        L"General{TitleBarMode=\"1\"TitleBarCaption{}WindowFrame=\"0\"BGColor=\"4278190080\""
        L"HotTrackMode=\"1\"BGHotColor=\"4278190080\"ItemHotColor=\"4278190080\"}"
        L"Items{DataDisplay=\"229\"ItemSize=\"48\"ItemFontColor=\"4278190080\""
        L"ItemLock=\"0\"InternalLock=\"0\""
        L"Font{FontName=\"Arial\"FontSet=\"0\"FontSize=\"-13\"FontWeight=\"700\"}}"
        L"Separator{LineStyle=\"0\"LineThickness=\"2\"LineWidth=\"90\"LineColor=\"4278190080\"}"
        L"ToolTips{Enabled=\"1\"FrameColor=\"0\"FillColor=\"16777215\"TextColor=\"0\"RoundRect=\"1\""
        L"FramedRect=\"1\"HoverTime=\"200\"Opacity=\"100\"FadeSpeed=\"0\"}}}";
    EXPECT_EQ(SavedTree(appData_.SettingsFile()), expected);

    // Read into a bar whose every setting differs, the defaults come back.
    BarState other;
    // Loading the full golden file first makes other differ from the defaults, which the ASSERT_NE
    // confirms before the defaults are saved over it and read back.
    ASSERT_TRUE(InstallBarFile(appData_, appData_.SettingsFile(), GoldenBytes(L"settings-full.xml")));
    Load(other);
    ASSERT_NE(other.Describe(), defaults.Describe());
    Save(defaults);
    Load(other);
    // With the title bar shown the file holds no CloseButtonMode: it stays.
    EXPECT_EQ(other.settings.CloseButtonMode, 1);
    // Copied so that the comparison covers everything except the one key the defaults file leaves
    // out.
    other.settings.CloseButtonMode = defaults.settings.CloseButtonMode;
    EXPECT_EQ(other.Describe(), defaults.Describe());
}

TEST_F(SettingsFile, FullFileReadsEveryKeyAndIsWrittenBackAsItWas) {
    ASSERT_TRUE(InstallBarFile(appData_, appData_.SettingsFile(), GoldenBytes(L"settings-full.xml")));
    BarState state;
    // Kept to show that the load replaces the item font with a new handle.
    const HFONT oldFont = state.settings.ItemFont.Get();
    Load(state);
    const BarSettings& s = state.settings;
    EXPECT_EQ(s.TitleBarMode, 0);
    EXPECT_EQ(s.CloseButtonMode, 1);
    // The golden file hides the title bar, so the reader calls showCloseButton exactly once and
    // stores mode 1.
    EXPECT_EQ(state.closeButtonCalls, (std::vector<std::pair<BOOL, BOOL>>{{1, TRUE}}));
    EXPECT_STREQ(s.TitleBarCaption, L"100% %s & <bar>");
    EXPECT_EQ(state.frameCalls, std::vector<int>{2});
    EXPECT_EQ(s.BGColor, 15790320u);
    EXPECT_EQ(s.HotTrackMode, 0);
    EXPECT_EQ(s.BGHotColor, 8421504u);
    EXPECT_EQ(s.ItemHotColor, 65535u);
    EXPECT_EQ(s.ShowText, 1);
    EXPECT_EQ(s.ShowImage, 0);
    EXPECT_EQ(s.ItemSize, 32u);
    EXPECT_EQ(s.ItemFontColor, 255u);
    EXPECT_EQ(s.ItemLock, 1);
    EXPECT_EQ(s.InternalLock, 1);
    EXPECT_NE(s.ItemFont.Get(), oldFont);
    const LOGFONTW font = s.GetItemLogFont();
    EXPECT_STREQ(font.lfFaceName, L"Courier New");
    EXPECT_EQ(font.lfCharSet, 1);
    EXPECT_EQ(font.lfHeight, -16);
    EXPECT_EQ(font.lfWeight, 400);
    EXPECT_EQ(font.lfWidth, 0);
    EXPECT_EQ(font.lfItalic, 0);
    EXPECT_EQ(s.LineStyle, 3u);
    EXPECT_EQ(s.LineThickness, 4u);
    EXPECT_EQ(s.LineWidth, 75u);
    EXPECT_EQ(s.LineColor, 32768u);
    const TooltipSettings& t = state.tooltip;
    EXPECT_EQ(t.Enabled, 0);
    // Tooltip colours come back with a full alpha byte.
    EXPECT_EQ(t.FrameColor, 0xFFFF0000u);
    EXPECT_EQ(t.FillColor, 0xFF00FF00u);
    EXPECT_EQ(t.TextColor, 0xFF0000FFu);
    EXPECT_EQ(t.RoundRect, 0);
    EXPECT_EQ(t.FramedRect, 0);
    EXPECT_EQ(t.HoverTime, 500u);
    EXPECT_EQ(t.Opacity, 80u);
    EXPECT_EQ(t.FadeSpeed, 5u);

    // Saving the loaded state writes a tree equal to the golden file's, so every key is written
    // back as it was read.
    Save(state);
    EXPECT_EQ(SavedTree(appData_.SettingsFile()), GoldenTree(L"settings-full.xml"));
}

namespace {

// One file's groups, and the checks run on a fresh BarState loaded from that file; only the keys
// the file names are checked.
struct ConversionCase {
    std::string groups;  // the groups of the file
    std::function<void(const BarState&)> check;
};

// Forty characters, more than lfFaceName holds: its LF_FACESIZE of 32 keeps 31 characters and a
// terminator.
const std::wstring kLongName(40, L'F');

// Each case starts from defaults. FrameColor 1193046 is 0x123456 and comes back as 0xFF563412,
// with red and blue bytes swapped and full alpha added, while BGColor 16777215 keeps its value
// with no alpha added.
const ConversionCase kConversions[] = {
    {"<Items><DataDisplay>228</DataDisplay></Items>",
     [](const BarState& b) { EXPECT_EQ(b.settings.GetDataDisplay(), 228u); }},
    {"<Items><DataDisplay>5</DataDisplay></Items>",
     [](const BarState& b) { EXPECT_EQ(b.settings.ShowText, 0); EXPECT_EQ(b.settings.ShowImage, 1); }},
    {"<Items><DataDisplay>227</DataDisplay></Items>",
     [](const BarState& b) { EXPECT_EQ(b.settings.ShowText, 1); EXPECT_EQ(b.settings.ShowImage, 0); }},
    {"<Items><DataDisplay>229</DataDisplay></Items>",
     [](const BarState& b) { EXPECT_EQ(b.settings.ShowText, 1); EXPECT_EQ(b.settings.ShowImage, 1); }},
    {"<ToolTips><FadeSpeed>12</FadeSpeed><HoverTime>-1</HoverTime><Opacity>250</Opacity></ToolTips>",
     [](const BarState& b) {
         // Values above a limit are cut to it: FadeSpeed 12 becomes 10 and Opacity 250 becomes
         // 100. The text -1 for HoverTime also ends at its upper limit of 1000.
         EXPECT_EQ(b.tooltip.FadeSpeed, 10u);
         EXPECT_EQ(b.tooltip.HoverTime, 1000u);
         EXPECT_EQ(b.tooltip.Opacity, 100u);
     }},
    {"<ToolTips><FadeSpeed>10</FadeSpeed><HoverTime>1000</HoverTime><Opacity>-5</Opacity></ToolTips>",
     [](const BarState& b) {
         EXPECT_EQ(b.tooltip.FadeSpeed, 10u);
         EXPECT_EQ(b.tooltip.HoverTime, 1000u);
         // Opacity -5 ends at 100 as well, while FadeSpeed and HoverTime, given exactly at their
         // limits, stay.
         EXPECT_EQ(b.tooltip.Opacity, 100u);
     }},
    {"<Items><ItemSize>1000</ItemSize></Items><Separator><LineThickness>0</LineThickness></Separator>",
     [](const BarState& b) { EXPECT_EQ(b.settings.ItemSize, 1000u); EXPECT_EQ(b.settings.LineThickness, 0u); }},
    {"<Items><ItemSize> 48 </ItemSize><ItemLock>1px</ItemLock><InternalLock>yes</InternalLock></Items>",
     [](const BarState& b) {
         // Leading spaces are skipped and reading stops at the first non-digit, so " 48 " gives 48
         // and "1px" gives 1, while "yes" has no digits and gives 0.
         EXPECT_EQ(b.settings.ItemSize, 48u);
         EXPECT_EQ(b.settings.ItemLock, 1);
         EXPECT_EQ(b.settings.InternalLock, 0);
     }},
    {"<Separator><LineWidth></LineWidth><LineColor>-1</LineColor></Separator>",
     [](const BarState& b) { EXPECT_EQ(b.settings.LineWidth, 0u); EXPECT_EQ(b.settings.LineColor, 0xFFFFFFFFu); }},
    {"<Items><Font><FontSet>300</FontSet><FontSize>-13</FontSize><FontWeight> 700x</FontWeight></Font></Items>",
     [](const BarState& b) {
         // lfCharSet is a BYTE, so FontSet 300 keeps its low byte, 300 & 0xFF = 44. " 700x" reads
         // as 700, and with no FontName the new font's face name is empty.
         const LOGFONTW font = b.settings.GetItemLogFont();
         EXPECT_EQ(font.lfCharSet, 300 & 0xFF);
         EXPECT_EQ(font.lfHeight, -13);
         EXPECT_EQ(font.lfWeight, 700);
         EXPECT_STREQ(font.lfFaceName, L"");
     }},
    {"<Items><Font><FontName>%s %n 100% Face</FontName></Font></Items>",
     [](const BarState& b) { EXPECT_STREQ(b.settings.GetItemLogFont().lfFaceName, L"%s %n 100% Face"); }},
    {"<Items><Font><FontName>FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF</FontName></Font></Items>",
     [](const BarState& b) { EXPECT_EQ(b.settings.GetItemLogFont().lfFaceName, kLongName.substr(0, 31)); }},
    {"<General><TitleBarCaption>%s%s%n 100%</TitleBarCaption></General>",
     [](const BarState& b) { EXPECT_STREQ(b.settings.TitleBarCaption, L"%s%s%n 100%"); }},
    {"<General><TitleBarCaption>" + std::string(300, 'c') + "</TitleBarCaption></General>",
     [](const BarState& b) { EXPECT_EQ(std::wstring(b.settings.TitleBarCaption), std::wstring(259, L'c')); }},
    {"<General><WindowFrame>2</WindowFrame></General>",
     [](const BarState& b) { EXPECT_EQ(b.frameCalls, std::vector<int>{2}); }},
    // The file hands the value on as read; refusing a style beyond 2 is the
    // bar's part, tested with the bar (the fixture's setter only imitates it).
    {"<General><WindowFrame>3</WindowFrame></General>",
     [](const BarState& b) { EXPECT_EQ(b.frameCalls, std::vector<int>{3}); }},
    {"<General><TitleBarMode>1</TitleBarMode><CloseButtonMode>1</CloseButtonMode></General>",
     [](const BarState& b) {
         // With the title bar shown the CloseButtonMode key is ignored: the mode keeps its default
         // of 0, and showCloseButton is never called.
         EXPECT_EQ(b.settings.CloseButtonMode, 0);
         EXPECT_TRUE(b.closeButtonCalls.empty());
     }},
    {"<General><TitleBarMode>0</TitleBarMode></General>",
     [](const BarState& b) {
         // With the title bar hidden and no CloseButtonMode key, the call still comes, with show
         // 0.
         EXPECT_EQ(b.closeButtonCalls, (std::vector<std::pair<BOOL, BOOL>>{{0, TRUE}}));
     }},
    {"<General><TitleBarMode>0</TitleBarMode><CloseButtonMode>1</CloseButtonMode></General>",
     [](const BarState& b) {
         // With the title bar hidden, the file's CloseButtonMode 1 is passed on with store TRUE,
         // and the fake stores it.
         EXPECT_EQ(b.settings.CloseButtonMode, 1);
         EXPECT_EQ(b.closeButtonCalls, (std::vector<std::pair<BOOL, BOOL>>{{1, TRUE}}));
     }},
    {"<General><BGColor>16777215</BGColor><HotTrackMode>0</HotTrackMode></General>",
     [](const BarState& b) { EXPECT_EQ(b.settings.BGColor, 0xFFFFFFu); EXPECT_EQ(b.settings.HotTrackMode, 0); }},
    {"<ToolTips><FrameColor>1193046</FrameColor><Enabled>0</Enabled></ToolTips>",
     [](const BarState& b) { EXPECT_EQ(b.tooltip.FrameColor, 0xFF563412u); EXPECT_EQ(b.tooltip.Enabled, 0); }},
    // The first group and the first key of a name count; a key is looked
    // for only in its own group.
    {"<General><BGColor>1</BGColor><BGColor>2</BGColor></General><General><BGColor>3</BGColor>"
     "<HotTrackMode>0</HotTrackMode></General><Items><Separator><LineWidth>9</LineWidth></Separator>"
     "<Font><FontSize>-20</FontSize></Font><ItemSize>30</ItemSize></Items><Font><FontSize>-40</FontSize></Font>",
     [](const BarState& b) {
         // The first BGColor of the first General counts, and the second General, with its
         // HotTrackMode 0, is not read. A Separator nested in Items is not the Separator group, so
         // LineWidth 9 is ignored, while the Font inside Items gives -20 and the top-level Font's
         // -40 is ignored.
         EXPECT_EQ(b.settings.BGColor, 1u);
         EXPECT_NE(b.settings.HotTrackMode, 0);
         EXPECT_NE(b.settings.LineWidth, 9u);
         EXPECT_EQ(b.settings.GetItemLogFont().lfHeight, -20);
         EXPECT_EQ(b.settings.ItemSize, 30u);
     }},
};

}  // namespace

TEST_F(SettingsFile, ConversionsAndLimits) {
    for (const ConversionCase& c : kConversions) {
        // The trace shows the first 120 characters of the groups, so a failure names its case.
        // Each case installs its own file over the last.
        SCOPED_TRACE(c.groups.substr(0, 120));
        BarState state;
        LoadGroups(state, c.groups);
        c.check(state);
    }
}

TEST_F(SettingsFile, MissingGroupsAndKeysKeepTheirValues) {
    BarState state;
    BarState defaults;
    LoadGroups(state, "<Items><ItemSize>20</ItemSize></Items><ToolTips><Opacity>50</Opacity></ToolTips>"
                      "<Separator><LineWidth>10</LineWidth></Separator>");
    // Only the three given keys change. Resetting them to the defaults and comparing Describe
    // shows that nothing else moved, and with no TitleBarMode no close-button call is made.
    EXPECT_EQ(state.settings.ItemSize, 20u);
    EXPECT_EQ(state.tooltip.Opacity, 50u);
    EXPECT_EQ(state.settings.LineWidth, 10u);
    EXPECT_EQ(state.settings.GetItemLogFont().lfHeight, -13) << "no Font: the font stays";
    EXPECT_TRUE(state.closeButtonCalls.empty());
    state.settings.ItemSize = defaults.settings.ItemSize;
    state.tooltip.Opacity = defaults.tooltip.Opacity;
    state.settings.LineWidth = defaults.settings.LineWidth;
    EXPECT_EQ(state.Describe(), defaults.Describe());
}

TEST_F(SettingsFile, FontWithoutKeysIsMadeFromZero) {
    BarState state;
    const HFONT oldFont = state.settings.ItemFont.Get();
    // An empty Font group still makes a new font, from a LOGFONTW of all zeros. The memcmp below
    // compares the whole structure, face name included.
    LoadGroups(state, "<Items><Font></Font></Items>");
    ASSERT_TRUE(state.settings.ItemFont);
    EXPECT_NE(state.settings.ItemFont.Get(), oldFont);
    const LOGFONTW font = state.settings.GetItemLogFont();
    const LOGFONTW zero{};
    EXPECT_EQ(memcmp(&font, &zero, sizeof font), 0);
}

TEST_F(SettingsFile, TooltipColoursComeBackOpaque) {
    BarState state;
    // The alpha byte does not survive a save and load: each colour comes back with alpha 0xFF and
    // its other three bytes unchanged, so 0x00000001 reads as 0xFF000001.
    state.tooltip.FrameColor = 0x80123456;  // translucent
    state.tooltip.FillColor = 0xFFABCDEF;
    state.tooltip.TextColor = 0x00000001;
    Save(state);
    BarState read;
    Load(read);
    EXPECT_EQ(read.tooltip.FrameColor, 0xFF123456u);
    EXPECT_EQ(read.tooltip.FillColor, 0xFFABCDEFu);
    EXPECT_EQ(read.tooltip.TextColor, 0xFF000001u);
}

TEST_F(SettingsFile, CloseButtonModeIsWrittenOnlyWithoutTitleBar) {
    BarState state;
    state.settings.CloseButtonMode = 1;
    Save(state);  // TitleBarMode 1
    // With the title bar shown, no CloseButtonMode key is written, so a load leaves the fresh
    // state's mode at 0 and makes no call.
    EXPECT_EQ(SavedTree(appData_.SettingsFile()).find(L"CloseButtonMode"), std::wstring::npos);
    BarState read;
    Load(read);
    EXPECT_EQ(read.settings.CloseButtonMode, 0);
    EXPECT_TRUE(read.closeButtonCalls.empty());

    // Hiding the title bar puts the key into General, right after TitleBarMode and before
    // TitleBarCaption.
    state.settings.TitleBarMode = 0;
    Save(state);
    EXPECT_NE(SavedTree(appData_.SettingsFile()).find(L"General{TitleBarMode=\"0\"CloseButtonMode=\"1\"TitleBarCaption"),
              std::wstring::npos);
}

TEST_F(SettingsFile, NothingIsReadWithoutSettings) {
    BarState defaults;
    BarState state;
    Load(state);  // no folder
    // Installing an empty file makes the folder, and deleting the file then leaves the folder
    // without one.
    ASSERT_TRUE(InstallBarFile(appData_, appData_.SettingsFile(), ""));
    ASSERT_TRUE(::DeleteFileW(appData_.SettingsFile().c_str()));
    Load(state);  // no file
    // Not XML, the wrong root, no Settings group, and an unclosed root element; none of these may
    // change the state.
    const std::string notSettings[] = {
        "not XML", "<Other><Settings><Items><ItemSize>20</ItemSize></Items></Settings></Other>",
        "<Navitrel><Items><ItemSize>20</ItemSize></Items></Navitrel>",
        "<Navitrel><Settings><Items><ItemSize>20</ItemSize></Items></Settings>"};
    for (const std::string& bytes : notSettings) {
        ASSERT_TRUE(testsupport::WriteFileBytes(appData_.SettingsFile(), bytes));
        Load(state);
    }
    // The same state went through every failed load, so equal text shows that no load changed a
    // value or called the bar.
    EXPECT_EQ(state.Describe(), defaults.Describe());
    EXPECT_TRUE(state.closeButtonCalls.empty());
    EXPECT_TRUE(state.frameCalls.empty());
}

// A save killed half-way leaves its temporary file beside the settings file:
// the next load removes it, and nothing else of the folder.
TEST_F(SettingsFile, LoadRemovesOnlyTheLeftoversOfInterruptedSaves) {
    BarState defaults;
    // Saving the defaults makes the settings file and its folder before the leftovers are written
    // beside it.
    Save(defaults);
    const std::wstring settings = appData_.SettingsFile();
    // Only a name of the save's form beside the settings file is removed. A temporary file of the
    // same form beside the items file stays.
    const std::pair<std::wstring, bool> cases[] = {
        {settings + L".fffffff0-1.tmp", true},             // a save killed half-way
        {settings + L".backup.tmp", false},                // not a name the save makes
        {appData_.ItemsFile() + L".fffffff0-2.tmp", false},  // the items file's own
    };
    for (const auto& c : cases) ASSERT_TRUE(testsupport::WriteFileBytes(c.first, "<partial"));
    BarState state;
    Load(state);
    // Each file is deleted after its check, so none of them stays in the folder.
    for (const auto& c : cases) {
        EXPECT_EQ(::GetFileAttributesW(c.first.c_str()) == INVALID_FILE_ATTRIBUTES, c.second)
            << testing::PrintToString(c.first);
        ::DeleteFileW(c.first.c_str());
    }
    EXPECT_EQ(state.Describe(), defaults.Describe()) << "the settings file itself is read as before";
}
