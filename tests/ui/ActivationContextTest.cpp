// The module's manifest context around dialogs: when it is made, what it
// activates, and the manifest it is made from.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <string>

#include "resources/resource.h"
#include "ui/ActivationContextScope.h"
#include "ui/AboutDialog.h"
#include "support/ModalBoxWatcher.h"

namespace {

OSVERSIONINFOW Version(DWORD platform, DWORD major, DWORD minor) {
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof(version);
    version.dwPlatformId = platform;
    version.dwMajorVersion = major;
    version.dwMinorVersion = minor;
    return version;
}

HANDLE CurrentContext() {
    HANDLE context = nullptr;
    ::GetCurrentActCtx(&context);
    return context;
}

}  // namespace

// The two version numbers are compared each on its own, as the systems this
// was written for reported them; Explorer's own manifest supplies common
// controls 6 where no context is made.
TEST(ActivationContext, IsWantedOnlyForNtWithMinorVersionOneOrMore) {
    struct Case {
        DWORD platform, major, minor;
        bool wanted;
    };
    const Case cases[] = {
        {VER_PLATFORM_WIN32_NT, 5, 1, true},  {VER_PLATFORM_WIN32_NT, 5, 2, true},
        {VER_PLATFORM_WIN32_NT, 6, 1, true},  {VER_PLATFORM_WIN32_NT, 6, 2, true},
        {VER_PLATFORM_WIN32_NT, 6, 3, true},  {VER_PLATFORM_WIN32_NT, 5, 0, false},
        {VER_PLATFORM_WIN32_NT, 6, 0, false}, {VER_PLATFORM_WIN32_NT, 10, 0, false},
        {VER_PLATFORM_WIN32_NT, 4, 1, false}, {VER_PLATFORM_WIN32_WINDOWS, 5, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ActivationContextWanted(Version(c.platform, c.major, c.minor)), c.wanted)
            << c.platform << " " << c.major << "." << c.minor;
}

// Wine reports 6.1 here: the scope activates the module's manifest, and the
// context before it comes back when it ends.
TEST(ActivationContext, ScopeActivatesTheModuleManifestAndRestoresTheContextBefore) {
    const HANDLE before = CurrentContext();
    {
        ActivationContextScope scope;
        ASSERT_TRUE(scope.Active());
        const HANDLE inside = CurrentContext();
        EXPECT_NE(inside, before);
        if (inside) ::ReleaseActCtx(inside);
    }
    const HANDLE after = CurrentContext();
    EXPECT_EQ(after, before);
    if (after) ::ReleaseActCtx(after);
    if (before) ::ReleaseActCtx(before);
}

// A manifest of the wrong architecture gives no context on x64.
TEST(ActivationContext, ManifestNamesTheArchitectureOfThisBuild) {
    HRSRC found = ::FindResourceW(nullptr, MAKEINTRESOURCEW(IDR_NAVITREL_MANIFEST), MAKEINTRESOURCEW(24));
    ASSERT_NE(found, nullptr);
    const char* bytes = static_cast<const char*>(::LockResource(::LoadResource(nullptr, found)));
    const std::string manifest(bytes, ::SizeofResource(nullptr, found));
#ifdef _WIN64
    const char* expected = "processorArchitecture=\"amd64\"";
#else
    const char* expected = "processorArchitecture=\"x86\"";
#endif
    EXPECT_NE(manifest.find(expected), std::string::npos) << manifest;
    EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls"), std::string::npos);
    EXPECT_NE(manifest.find("version=\"6.0.0.0\""), std::string::npos);
}

// A dialog opened inside the scope is made of common controls 6: its OK
// button answers BCM_GETIDEALSIZE, which only the version 6 button knows.
TEST(ActivationContext, DialogsOpenInsideTheScope) {
    ActivationContextScope scope;
    ASSERT_TRUE(scope.Active());
    bool answered = false;
    SIZE ideal{};
    testsupport::ModalBoxWatcher watcher([&](const testsupport::ModalBox& box) {
        answered = ::SendMessageW(::GetDlgItem(box.hwnd, IDOK), BCM_GETIDEALSIZE, 0, LPARAM(&ideal)) != FALSE;
        return testsupport::ModalBoxWatcher::ClickButton(box.hwnd, IDOK);
    });
    EXPECT_EQ(ShowAboutDialog(nullptr), IDOK);
    EXPECT_TRUE(answered) << "the OK button is a version 6 button";
    EXPECT_GT(ideal.cx, 0);
}
