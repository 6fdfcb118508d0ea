// The palette window: where it opens, what it marks, mouse endings, its
// tooltips, and the system colour dialog behind the custom entry.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PickerHost.h"
#include "UiTesting.h"
#include "support/TestSupport.h"
#include "ui/ColorPalette.h"
#include "ui/ColorTable.h"

using namespace uitest;
using testsupport::WindowPixels;

namespace {
// Clicks the host's button inside DriveModal, and on the other callback finds the palette window
// by class in the given UI thread and hands it to driver. Each driver in this file posts a key,
// clicks or presses a dialog button to end the pick.
void PickWith(PickerHost& host, const std::function<void(HWND palette)>& driver) {
    // The pointer stays off the palette: a palette opening under it makes the
    // cell there hot.
    ::SetCursorPos(0, 0);
    DriveModal([&] { host.Click(); },
               [&](DWORD ui) {
                   HWND palette = WaitForThreadWindow(ui, ColorPalette::kClassName);
                   if (!palette) {
                       ADD_FAILURE() << "no palette window";
                       return;
                   }
                   driver(palette);
               });
}

// If GetWindowRect fails, the rectangle stays all zeros.
RECT WindowRectOf(HWND hwnd) {
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    return r;
}

constexpr COLORREF kRed = RGB(255, 0, 0);  // a table colour no frame or face uses

// The bounds of the pixels of colour in the palette (empty when none).
RECT BoundsOf(const WindowPixels& pixels, COLORREF colour) {
    // Starts inverted (left and top at the far edge, right and bottom at -1) so the first match
    // sets all four sides. Right and bottom are exclusive: a lone pixel at (5, 7) gives {5, 7, 6,
    // 8}.
    RECT bounds{pixels.Width(), pixels.Height(), -1, -1};
    for (int y = 0; y < pixels.Height(); ++y) {
        for (int x = 0; x < pixels.Width(); ++x) {
            if (pixels.At(x, y) != colour) continue;
            bounds.left = std::min<LONG>(bounds.left, x);
            bounds.top = std::min<LONG>(bounds.top, y);
            bounds.right = std::max<LONG>(bounds.right, x + 1);
            bounds.bottom = std::max<LONG>(bounds.bottom, y + 1);
        }
    }
    // right still at -1 means no pixel matched. The empty RECT returned then lets callers test the
    // result with IsRectEmpty.
    return bounds.right < 0 ? RECT{} : bounds;
}

// Waits until the palette shows the swatch of a table colour; its bounds.
RECT WaitForSwatch(HWND palette, COLORREF colour) {
    RECT swatch{};
    const DWORD start = ::GetTickCount();
    // Polls every 20 ms for up to 5 s while the palette may not yet have painted. The unsigned
    // tick subtraction stays correct across a GetTickCount wraparound.
    while (::IsRectEmpty(&swatch) && ::GetTickCount() - start < 5000) {
        swatch = BoundsOf(WindowPixels(palette), colour);
        if (::IsRectEmpty(&swatch)) ::Sleep(20);
    }
    // Non-fatal: the empty rectangle is still returned to the caller.
    EXPECT_FALSE(::IsRectEmpty(&swatch)) << "the palette shows no swatch of " << std::hex << colour;
    return swatch;
}

// The palette's pixels once two captures in a row agree: its painting is done.
WindowPixels SettledPixels(HWND palette) {
    WindowPixels last(palette);
    // Compares whole captures taken 30 ms apart, up to 100 times (about 3 s), and returns the
    // newer capture at the first match. After that it records a failure and returns the last
    // capture.
    for (int tries = 0; tries < 100; ++tries) {
        ::Sleep(30);
        WindowPixels now(palette);
        if (now.Image().pixels == last.Image().pixels) return now;
        last = now;
    }
    ADD_FAILURE() << "the palette never stopped changing";
    return last;
}

// The primary display's work area, against which the palette's placement is checked.
RECT WorkArea() {
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}
}  // namespace

TEST(ColorPalette, StaysInsideTheWorkArea) {
    const RECT work = WorkArea();
    struct Case {
        const char* name;
        int x, y;  // of the host; its button is at (+11, +11) with the border
        bool above;
        bool atRightEdge;
    } cases[] = {
        {"room below", work.left + 100, work.top + 100, false, false},
        {"near the bottom", work.left + 100, work.bottom - 60, true, false},
        {"near the right edge", work.right - 90, work.top + 100, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A 90x50 host. In "near the right edge" the host ends at work.right and its button starts
        // at work.right - 79, so a palette wider than 144 pixels cannot start at the button's left
        // edge and must end at the work area's edge.
        PickerHost host(c.x, c.y, 90, 50);
        const RECT button = WindowRectOf(host.Button());
        RECT palette{};
        // The rectangle is read inside the driver because the window is gone once Escape ends the
        // pick.
        PickWith(host, [&](HWND window) {
            palette = WindowRectOf(window);
            PostKey(window, VK_ESCAPE);
        });
        EXPECT_GT(palette.right - palette.left, 144);
        if (c.above) {
            EXPECT_EQ(palette.bottom, button.top);
        } else {
            EXPECT_EQ(palette.top, button.bottom);
        }
        if (c.atRightEdge) {
            EXPECT_EQ(palette.right, work.right);
        } else {
            EXPECT_EQ(palette.left, button.left);
        }
        // In every case the palette's bottom stays inside the work area.
        EXPECT_LE(palette.bottom, work.bottom);
    }
}

TEST(ColorPalette, MarksTheEntryOfTheCurrentColour) {
    // The marked entry is framed in the highlight colour; the custom entry is
    // the bottom strip of the palette, the default entry the top strip, and
    // the red cell the swatch with a 3-pixel ring (shadow line and padding).
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    struct Case {
        const char* name;
        COLORREF current;
        bool withCustom;
        bool defaultMarked, customMarked, redMarked;
    } cases[] = {
        {"off the table", RGB(1, 2, 3), true, false, true, false},
        {"off the table, no custom entry", RGB(1, 2, 3), false, false, false, false},
        {"table colour", kRed, true, false, false, true},
        {"default", CLR_DEFAULT, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PickerHost host;
        host.Picker().SetColor(c.current);
        host.Picker().SetDefaultText(L"Default Theme Color");
        host.Picker().SetCustomText(c.withCustom ? L"Custom Color" : L"");
        // The counts start at -1 and are set only inside the driver.
        int topCount = -1, bottomCount = -1, redCount = -1;
        PickWith(host, [&](HWND palette) {
            // Finding the red swatch first waits until the palette has painted it, before the
            // frame around it is sampled.
            RECT red = WaitForSwatch(palette, kRed);
            ::InflateRect(&red, 3, 3);
            // Sampling waits until painting has settled, so a partly drawn frame is not counted.
            const WindowPixels pixels = SettledPixels(palette);
            const int w = pixels.Width(), h = pixels.Height();
            // Strips 14 pixels high inside the 2-pixel border.
            topCount = pixels.Count(highlight, RECT{2, 2, w - 2, 16});
            // The bottom strip spans rows h-16 up to h-2 (exclusive). With h = 200, that is rows
            // 184 to 197.
            bottomCount = pixels.Count(highlight, RECT{2, h - 16, w - 2, h - 2});
            redCount = pixels.Count(highlight, red);
            PostKey(palette, VK_ESCAPE);
        });
        EXPECT_EQ(topCount > 0, c.defaultMarked) << topCount;
        // The bottom strip is checked only when the palette has a custom entry.
        if (c.withCustom) {
            EXPECT_EQ(bottomCount > 0, c.customMarked) << bottomCount;
        }
        EXPECT_EQ(redCount > 0, c.redMarked) << redCount;
    }
}

TEST(ColorPalette, MouseReleaseOnACellPicksAndElsewhereCancels) {
    struct Case {
        const char* name;
        bool onPalette;
        testsupport::MouseButton button;
        bool accepted;
    } cases[] = {
        {"left release on a cell", true, testsupport::MouseButton::Left, true},
        {"left release outside", false, testsupport::MouseButton::Left, false},
        {"right click on a cell", true, testsupport::MouseButton::Right, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PickerHost host(200, 200, 400, 300);
        host.Picker().SetColor(RGB(1, 2, 3));
        bool endedByMouse = false;
        // CLR_INVALID means no cell pixel was read. Only the cases that click on the palette set
        // it.
        COLORREF underClick = CLR_INVALID;
        PickWith(host, [&](HWND palette) {
            // A release on a cell clicks the middle of the red swatch, as the
            // palette draws it; the host's lower right area lies outside the palette.
            const RECT parent = WindowRectOf(host.Parent());
            // A point 10 pixels inside the host's bottom-right corner.
            POINT at{parent.right - 10, parent.bottom - 10};
            if (c.onPalette) {
                const RECT swatch = WaitForSwatch(palette, kRed);
                // The swatch centre is in palette client coordinates. It is converted to screen
                // coordinates for the synthesized mouse input, and a copy is converted back to
                // client coordinates for the pixel read.
                at = testsupport::ToScreen(palette, POINT{(swatch.left + swatch.right) / 2,
                                                          (swatch.top + swatch.bottom) / 2});
                POINT client = at;
                ::ScreenToClient(palette, &client);
                // The colour actually drawn under the click, which the accepted case compares with
                // the picker's resulting colour.
                underClick = WindowPixels(palette).At(client.x, client.y);
            }
            // Move, press and release are sent 50 ms apart as separate input events.
            testsupport::MouseMove(at);
            ::Sleep(50);
            testsupport::MouseDown(at, c.button);
            ::Sleep(50);
            testsupport::MouseUp(at, c.button);
            // If the palette has not closed within 5 s, Escape is posted so the pick still ends
            // and the remaining checks run.
            endedByMouse = WaitUntilGone(palette, 5000);
            if (!endedByMouse) PostKey(palette, VK_ESCAPE);
        });
        EXPECT_TRUE(endedByMouse) << "the mouse ended the pick";
        // 0 when no notification arrived, which matches neither the accepted nor the cancelled
        // code.
        const UINT last = host.Codes().empty() ? 0 : host.Codes().back();
        EXPECT_EQ(last, c.accepted ? CPKN_ACCEPTED : CPKN_CANCELLED);
        if (c.accepted) {
            ASSERT_EQ(underClick, kRed) << "the red swatch under the click";
            EXPECT_EQ(host.Picker().GetColor(), underClick) << "the colour of the cell clicked";
        } else {
            EXPECT_EQ(host.Picker().GetColor(), RGB(1, 2, 3));
        }
    }
}

TEST(ColorPalette, EveryCellHasItsNameAsTooltip) {
    PickerHost host;
    int count = 0;
    std::wstring paleGreen, first;
    PickWith(host, [&](HWND palette) {
        // Tooltip controls stay hidden until they show: look among all top-level windows.
        HWND tips = ::FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr);
        // Walks every tooltip window and keeps the one owned by the palette. tips ends up null
        // when there is none, and the counts then stay empty.
        while (tips && ::GetWindow(tips, GW_OWNER) != palette)
            tips = ::FindWindowExW(nullptr, tips, TOOLTIPS_CLASSW, nullptr);
        if (tips) {
            count = static_cast<int>(::SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0));
            // Only the tools at indexes 0 and 35 are read. Their text goes into the 80-character
            // buffer set as lpszText.
            for (int index : {0, 35}) {
                wchar_t text[80] = L"";
                TTTOOLINFOW tool{};
                tool.cbSize = TTTOOLINFOW_V2_SIZE;
                tool.lpszText = text;
                ::SendMessageW(tips, TTM_ENUMTOOLSW, index, reinterpret_cast<LPARAM>(&tool));
                (index == 0 ? first : paleGreen) = text;
            }
        }
        PostKey(palette, VK_ESCAPE);
    });
    // The tooltip holds one tool per colour-table entry.
    EXPECT_EQ(count, kColorCount);
    EXPECT_EQ(first, L"Black");
    EXPECT_EQ(paleGreen, L"Pale green ");
}

TEST(ColorPalette, CustomEntryTakesTheColourOfTheColourDialog) {
    struct Case {
        const char* name;
        bool confirm;
    } cases[] = {{"OK", true}, {"Cancel", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PickerHost host;
        host.Picker().SetColor(RGB(1, 2, 3));
        std::wstring caption;
        PickWith(host, [&](HWND palette) {
            // The colour dialog opens in the palette's UI thread, so it is looked up there.
            const DWORD ui = ::GetWindowThreadProcessId(palette, nullptr);
            PostKey(palette, VK_END);  // the custom entry
            PostKey(palette, VK_RETURN);
            // #32770 is the standard dialog window class.
            HWND dialog = WaitForThreadWindow(ui, L"#32770");
            if (!dialog) {
                ADD_FAILURE() << "no colour dialog";
                return;
            }
            // The caption is read while the dialog still exists and is checked after the pick.
            caption = TextOf(dialog);
            if (c.confirm) {
                // The red, green and blue fields of the colour dialog.
                const int ids[3] = {706, 707, 708};
                const wchar_t* values[3] = {L"10", L"20", L"30"};
                for (int i = 0; i < 3; ++i) {
                    ::SendMessageW(::GetDlgItem(dialog, ids[i]), WM_SETTEXT, 0,
                                   reinterpret_cast<LPARAM>(values[i]));
                }
            }
            testsupport::ModalBoxWatcher::ClickButton(dialog, c.confirm ? IDOK : IDCANCEL);
        });
        EXPECT_FALSE(caption.empty());
        if (c.confirm) {
            EXPECT_EQ(host.Picker().GetColor(), RGB(10, 20, 30));
            // With OK, the new colour adds CPKN_COLORCHANGED before the close-up. Cancel keeps the
            // old colour and sends no change code.
            EXPECT_EQ(host.Codes(),
                      (std::vector<UINT>{CPKN_DROPDOWN, CPKN_COLORCHANGED, CPKN_CLOSEUP, CPKN_ACCEPTED}));
        } else {
            EXPECT_EQ(host.Picker().GetColor(), RGB(1, 2, 3));
            EXPECT_EQ(host.Codes(), (std::vector<UINT>{CPKN_DROPDOWN, CPKN_CLOSEUP, CPKN_CANCELLED}));
        }
    }
}
