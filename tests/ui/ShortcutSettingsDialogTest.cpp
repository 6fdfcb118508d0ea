// The item dialog driven from a second thread: fields and preview as it
// opens, what OK, Cancel and the close box do to the item and the items file,
// and the two browse buttons.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>
#include <functional>
#include <memory>
#include <string>

#include "DialogDriving.h"
#include "ShortcutDialogFixture.h"
#include "model/ShellPidl.h"
#include "resources/dialogs.h"
#include "support/ModalBoxWatcher.h"
#include "support/WindowPixels.h"
#include "ui/ShortcutSettingsDialog.h"

using dialogtest::Checked;
using dialogtest::Click;
using dialogtest::ControlText;
using dialogtest::Enabled;
using dialogtest::SetControlText;
using testsupport::ModalBox;
using testsupport::ModalBoxWatcher;

namespace {

constexpr wchar_t kCaption[] = L"Shortcut Settings";

// Pixels of the preview control other than the button face, read from the
// watcher's thread.
int PreviewPicturePixels(HWND dialog) {
    HWND preview = ::GetDlgItem(dialog, IDC_IMAGE_PREVIEW);
    // A paint still pending from the dialog's first showing is done first;
    // nothing is invalidated here.
    ::UpdateWindow(preview);
    testsupport::WindowPixels pixels(preview);
    if (!pixels.Valid()) return -1;
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    return pixels.Width() * pixels.Height() - pixels.Count(face);
}

// Answers the item dialog with steps(dialog) and other boxes (browse and
// file dialogs) with others(box).
ModalBoxWatcher::Handler Drive(std::function<bool(HWND)> steps,
                               std::function<bool(const ModalBox&)> others = nullptr) {
    return [steps, others](const ModalBox& box) {
        if (box.caption == kCaption) return steps(box.hwnd);
        return others ? others(box) : false;
    };
}

// Size of the bitmap the preview shows; {0, 0} for none.
SIZE PreviewBitmapSize(HWND dialog) {
    LRESULT bitmap = 0;
    dialogtest::SendTo(::GetDlgItem(dialog, IDC_IMAGE_PREVIEW), STM_GETIMAGE, IMAGE_BITMAP, 0, &bitmap);
    return dialogtest::BitmapSize(reinterpret_cast<HBITMAP>(bitmap));
}

class ShortcutSettingsDialogTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fixture_.Ready()); }
    INT_PTR Show(BarItem& item) { return ShowShortcutSettingsDialog(nullptr, item, fixture_.Owner()); }

    dialogtest::ShortcutDialogFixture fixture_;
};

}  // namespace

TEST_F(ShortcutSettingsDialogTest, WithoutCustomImageOpensWithTheBoxClearAndTheImageFieldsOff) {
    BarItem& item = fixture_.AddItem();
    std::wstring name, path, imagePath;
    bool checked = true, imageEnabled = true, browseEnabled = true;
    int picturePixels = -1;
    ModalBoxWatcher watcher(Drive([&](HWND dialog) {
        name = ControlText(dialog, IDC_ITEM_NAME);
        path = ControlText(dialog, IDC_ITEM_PATH);
        imagePath = ControlText(dialog, IDC_IMAGE_PATH);
        checked = Checked(dialog, IDC_USE_CUSTOM_IMAGE);
        imageEnabled = Enabled(dialog, IDC_IMAGE_PATH);
        browseEnabled = Enabled(dialog, IDC_BROWSE_IMAGE);
        picturePixels = PreviewPicturePixels(dialog);
        return Click(dialog, IDCANCEL);
    }));
    EXPECT_EQ(Show(item), IDCANCEL);
    watcher.Stop();
    EXPECT_EQ(name, L"Windows");
    EXPECT_EQ(::lstrcmpiW(path.c_str(), L"C:\\windows"), 0) << path;
    EXPECT_FALSE(checked);
    EXPECT_EQ(imagePath, L"");
    EXPECT_FALSE(imageEnabled);
    EXPECT_FALSE(browseEnabled);
    EXPECT_EQ(picturePixels, 0);
}

// The preview follows the box at once; checking it again brings the stored
// path back over what was typed.
TEST_F(ShortcutSettingsDialogTest, WithCustomImageShowsItAndTheBoxBlanksAndRestoresThePreview) {
    BarItem& item = fixture_.AddItem(fixture_.RedBitmapFile());
    ASSERT_TRUE(item.imageBitmap);
    std::wstring imagePath, restoredPath;
    bool checked = false;
    int shown = -1, cleared = -1, again = -1;
    ModalBoxWatcher watcher(Drive([&](HWND dialog) {
        checked = Checked(dialog, IDC_USE_CUSTOM_IMAGE);
        imagePath = ControlText(dialog, IDC_IMAGE_PATH);
        shown = PreviewPicturePixels(dialog);
        Click(dialog, IDC_USE_CUSTOM_IMAGE);
        cleared = PreviewPicturePixels(dialog);
        SetControlText(dialog, IDC_IMAGE_PATH, L"typed over");
        Click(dialog, IDC_USE_CUSTOM_IMAGE);
        again = PreviewPicturePixels(dialog);
        restoredPath = ControlText(dialog, IDC_IMAGE_PATH);
        return Click(dialog, IDCANCEL);
    }));
    EXPECT_EQ(Show(item), IDCANCEL);
    watcher.Stop();
    EXPECT_TRUE(checked);
    EXPECT_EQ(imagePath, fixture_.RedBitmapFile());
    EXPECT_GT(shown, 0);
    EXPECT_EQ(cleared, 0);
    EXPECT_GT(again, 0);
    EXPECT_EQ(restoredPath, fixture_.RedBitmapFile());
}

TEST_F(ShortcutSettingsDialogTest, ClearingTheBoxAndOkRemovesTheImageFromTheItemAndTheItemsFile) {
    BarItem& item = fixture_.AddItem(fixture_.RedBitmapFile());
    ModalBoxWatcher watcher(Drive([&](HWND dialog) {
        Click(dialog, IDC_USE_CUSTOM_IMAGE);
        return Click(dialog, IDOK);
    }));
    EXPECT_EQ(Show(item), IDOK);
    watcher.Stop();
    EXPECT_FALSE(item.imageBitmap);
    EXPECT_EQ(item.imagePath, kNoImagePath);
    EXPECT_EQ(fixture_.Owner().repaints, 1);
    EXPECT_EQ(fixture_.Owner().saves, 1);
    const std::wstring file = fixture_.ItemsFileText();
    EXPECT_NE(file.find(L"<Name>Windows</Name>"), std::wstring::npos) << file;
    EXPECT_EQ(file.find(L"<Bitmap>"), std::wstring::npos) << file;
}

// An image path typed with the box checked is loaded on OK; a capitalised
// ".ICO" is read as an icon file (128 x 128), an empty path stores no image.
TEST_F(ShortcutSettingsDialogTest, OkLoadsTheTypedImagePath) {
    struct Case {
        std::wstring path;
        SIZE size;
    };
    const Case cases[] = {
        {fixture_.CapitalIconFile(), {128, 128}},
        {fixture_.RedBitmapFile(), {24, 16}},
        {L"", {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "path \"" << std::string(c.path.begin(), c.path.end()) << "\"");
        BarItem& item = fixture_.AddItem();
        ModalBoxWatcher watcher(Drive([&](HWND dialog) {
            Click(dialog, IDC_USE_CUSTOM_IMAGE);
            SetControlText(dialog, IDC_IMAGE_PATH, c.path);
            return Click(dialog, IDOK);
        }));
        EXPECT_EQ(Show(item), IDOK);
        watcher.Stop();
        EXPECT_EQ(item.imagePath, c.path);
        const SIZE size = dialogtest::BitmapSize(item.imageBitmap.Get());
        EXPECT_EQ(size.cx, c.size.cx);
        EXPECT_EQ(size.cy, c.size.cy);
    }
}

// A path the shell cannot parse keeps the old target and icon; the new name
// is stored either way.
TEST_F(ShortcutSettingsDialogTest, OkStoresTheNameAndTheTargetOnlyWhenThePathParses) {
    struct Case {
        const wchar_t* typedPath;
        const wchar_t* expectedTarget;
        bool newIcon;
    };
    const Case cases[] = {
        {L"C:\\navitrel-no-such-folder\\nothing here", L"C:\\windows", false},
        {L"C:\\windows\\system32", L"C:\\windows\\system32", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "typed path " << std::wstring(c.typedPath).size());
        BarItem& item = fixture_.AddItem();
        const HICON oldIcon = item.icon.Get();
        ModalBoxWatcher watcher(Drive([&](HWND dialog) {
            SetControlText(dialog, IDC_ITEM_NAME, L"A new name");
            SetControlText(dialog, IDC_ITEM_PATH, c.typedPath);
            return Click(dialog, IDOK);
        }));
        EXPECT_EQ(Show(item), IDOK);
        watcher.Stop();
        EXPECT_EQ(item.name, L"A new name");
        EXPECT_EQ(::lstrcmpiW(item.target.ParsingName().c_str(), c.expectedTarget), 0);
        EXPECT_EQ(item.icon.Get() != oldIcon, c.newIcon);
    }
}

TEST_F(ShortcutSettingsDialogTest, CancelAndTheCloseBoxChangeNothing) {
    struct Case {
        bool closeBox;
        INT_PTR expected;
    };
    for (const Case& c : {Case{false, IDCANCEL}, Case{true, 0}}) {
        BarItem& item = fixture_.AddItem(fixture_.RedBitmapFile());
        const HICON icon = item.icon.Get();
        const HBITMAP bitmap = item.imageBitmap.Get();
        const LPITEMIDLIST target = item.target.Get();
        ModalBoxWatcher watcher(Drive([&](HWND dialog) {
            SetControlText(dialog, IDC_ITEM_NAME, L"Changed");
            SetControlText(dialog, IDC_ITEM_PATH, L"C:\\windows\\system32");
            Click(dialog, IDC_USE_CUSTOM_IMAGE);
            return c.closeBox ? dialogtest::CloseBox(dialog) : Click(dialog, IDCANCEL);
        }));
        EXPECT_EQ(Show(item), c.expected);
        watcher.Stop();
        EXPECT_EQ(item.name, L"Windows");
        EXPECT_EQ(item.target.Get(), target);
        EXPECT_EQ(item.icon.Get(), icon);
        EXPECT_EQ(item.imageBitmap.Get(), bitmap);
        EXPECT_EQ(item.imagePath, fixture_.RedBitmapFile());
        EXPECT_TRUE(dialogtest::BitmapSize(bitmap).cx > 0) << "the item's bitmap must stay alive";
    }
    EXPECT_EQ(fixture_.Owner().repaints, 0);
    EXPECT_EQ(fixture_.Owner().saves, 0);
    EXPECT_EQ(fixture_.ItemsFileText(), L"");
}

namespace {

// A button of the item dialog that opens another modal dialog: start(dialog)
// presses it, inner(box) answers the inner dialog, then finish(dialog) reads
// the item dialog and closes it. The watcher answers one box at a time, so
// the item dialog is left alone while the inner one is open.
ModalBoxWatcher::Handler DriveThroughInnerDialog(std::function<void(HWND)> start,
                                                 std::function<bool(const ModalBox&)> inner,
                                                 std::function<bool(HWND)> finish) {
    auto phase = std::make_shared<int>(0);
    return [=](const ModalBox& box) {
        if (box.caption != kCaption) {
            if (*phase != 1 || !inner(box)) return false;
            *phase = 2;
            return true;
        }
        if (*phase == 0) {
            start(box.hwnd);
            *phase = 1;
        }
        return *phase == 2 ? finish(box.hwnd) : false;
    };
}

}  // namespace

// The folder browser is answered through its own window: a folder selected
// with BFFM_SETSELECTIONW and OK.
TEST_F(ShortcutSettingsDialogTest, BrowsingForAnItemOverwritesATypedName) {
    BarItem& item = fixture_.AddItem();
    std::wstring browserText, name, path;
    ModalBoxWatcher watcher(DriveThroughInnerDialog(
        [&](HWND dialog) {
            SetControlText(dialog, IDC_ITEM_NAME, L"Typed before");
            dialogtest::PostClick(dialog, IDC_BROWSE_ITEM);
        },
        [&](const ModalBox& box) {
            browserText = box.text;
            dialogtest::SendTo(box.hwnd, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(L"C:\\windows\\system32"));
            return Click(box.hwnd, IDOK);
        },
        [&](HWND dialog) {
            name = ControlText(dialog, IDC_ITEM_NAME);
            path = ControlText(dialog, IDC_ITEM_PATH);
            return Click(dialog, IDCANCEL);
        }));
    EXPECT_EQ(Show(item), IDCANCEL);
    watcher.Stop();
    EXPECT_NE(browserText.find(L"Choose a New Item :"), std::wstring::npos) << browserText.size();
    EXPECT_EQ(::lstrcmpiW(name.c_str(), L"system32"), 0) << name.size();
    EXPECT_EQ(::lstrcmpiW(path.c_str(), L"C:\\windows\\system32"), 0) << path.size();
    EXPECT_EQ(item.name, L"Windows") << "browsing touches only the dialog";
}

// A picture chosen in the Open dialog fills the image field and the preview;
// a file GDI+ cannot read changes neither.
TEST_F(ShortcutSettingsDialogTest, BrowsingForAPictureShowsItAndIgnoresAFileThatIsNoPicture) {
    struct Case {
        std::wstring file;
        bool taken;
        SIZE preview;
    };
    const std::wstring notAPicture = fixture_.RedBitmapFile() + L".png";
    ASSERT_TRUE(testsupport::WriteFileBytes(notAPicture, "not a picture"));
    // A capitalised ".ICO" is read as an icon file at 256 x 256; other pictures at their own size.
    const Case cases[] = {{fixture_.CapitalIconFile(), true, {256, 256}},
                          {fixture_.RedBitmapFile(), true, {24, 16}},
                          {notAPicture, false, {0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "file " << std::string(c.file.begin(), c.file.end()));
        BarItem& item = fixture_.AddItem();
        std::wstring imagePath;
        int pixels = -1;
        SIZE preview{-1, -1};
        ModalBoxWatcher watcher(DriveThroughInnerDialog(
            [&](HWND dialog) {
                Click(dialog, IDC_USE_CUSTOM_IMAGE);
                dialogtest::PostClick(dialog, IDC_BROWSE_IMAGE);
            },
            [&](const ModalBox& box) {
                // The file name box of the Open dialog (cmb13, or edt1 in the old style).
                HWND name = ::GetDlgItem(box.hwnd, 0x47C);
                if (!name) name = ::GetDlgItem(box.hwnd, 0x480);
                if (!name) return false;
                dialogtest::SendTo(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.file.c_str()));
                return Click(box.hwnd, IDOK);
            },
            [&](HWND dialog) {
                imagePath = ControlText(dialog, IDC_IMAGE_PATH);
                pixels = PreviewPicturePixels(dialog);
                preview = PreviewBitmapSize(dialog);
                return Click(dialog, IDCANCEL);
            }));
        EXPECT_EQ(Show(item), IDCANCEL);
        watcher.Stop();
        EXPECT_EQ(imagePath, c.taken ? c.file : L"");
        EXPECT_EQ(pixels > 0, c.taken) << pixels;
        EXPECT_EQ(preview.cx, c.preview.cx);
        EXPECT_EQ(preview.cy, c.preview.cy);
        EXPECT_FALSE(item.imageBitmap) << "browsing touches only the dialog";
    }
}

// A stored picture whose file is missing today is still the item's picture:
// the dialog shows its path with the box checked, and OK keeps it.
TEST_F(ShortcutSettingsDialogTest, AStoredPicturePathWithoutBitmapSurvivesOk) {
    const std::wstring missing = fixture_.RedBitmapFile() + L".missing.png";
    BarItem& item = fixture_.AddItem(missing);
    ASSERT_FALSE(item.imageBitmap);
    bool checked = false;
    std::wstring imagePath;
    int pixels = -1;
    ModalBoxWatcher watcher(Drive([&](HWND dialog) {
        checked = Checked(dialog, IDC_USE_CUSTOM_IMAGE);
        imagePath = ControlText(dialog, IDC_IMAGE_PATH);
        pixels = PreviewPicturePixels(dialog);
        SetControlText(dialog, IDC_ITEM_NAME, L"Only renamed");
        return Click(dialog, IDOK);
    }));
    EXPECT_EQ(Show(item), IDOK);
    watcher.Stop();
    EXPECT_TRUE(checked);
    EXPECT_EQ(imagePath, missing);
    EXPECT_EQ(pixels, 0);
    EXPECT_EQ(item.name, L"Only renamed");
    EXPECT_EQ(item.imagePath, missing);
    EXPECT_NE(fixture_.ItemsFileText().find(L"<Bitmap>" + missing + L"</Bitmap>"), std::wstring::npos);
}
