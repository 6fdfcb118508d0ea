/*
 * Drives the scenes from the test's thread: PumpUntil polls a condition between rounds of message
 * dispatch, pointer moves go through SendInput, windows are found by class among one thread's
 * windows, a popup menu is worked by posted key presses, and a recorded layered picture is
 * composited onto a captured window image. ChooseMenuEntry only finds windows, sends, posts and
 * sleeps, so it can run on a second thread while the menu's modal loop runs on the window's
 * thread.
 */
#include "SceneDriving.h"

#include <vector>

#include "LayeredRecorder.h"

namespace shots {

void PumpFor(DWORD ms) {
    // A condition that never holds makes PumpUntil run until its timeout.
    PumpUntil([] { return false; }, ms);
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const ULONGLONG start = ::GetTickCount64();
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // WM_QUIT is posted again so an enclosing message loop still sees it and ends; the
            // wait then reports false.
            if (msg.message == WM_QUIT) {
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                return false;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        // Checked after each round of dispatch, so a condition already true returns at once even
        // with a zero timeout.
        if (done()) return true;
        const ULONGLONG elapsed = ::GetTickCount64() - start;
        // With no handles the wait lasts at most 10 ms, or until new input or messages arrive.
        if (elapsed >= timeoutMs) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

void MovePointer(POINT screen) {
    // Absolute input spans 0..65535 across the virtual screen; rounded up so
    // the system's mapping back lands on the asked pixel.
    const int left = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int height = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (width <= 0 || height <= 0) return;
    INPUT input{};
    input.type = INPUT_MOUSE;
    // Rounding up: x = 1 on a 1920-wide screen gives (65536 + 1919) / 1920 = 35, where truncation
    // would give 34.
    input.mi.dx = static_cast<LONG>(((screen.x - left) * 65536LL + width - 1) / width);
    input.mi.dy = static_cast<LONG>(((screen.y - top) * 65536LL + height - 1) / height);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
    ::SendInput(1, &input, sizeof(input));
}

namespace {

// An empty caption matches any caption; found stays null when no window matched.
struct WindowQuery {
    const wchar_t* windowClass;
    const std::wstring* caption;
    HWND found = nullptr;
};

BOOL CALLBACK MatchWindow(HWND hwnd, LPARAM data) {
    auto* query = reinterpret_cast<WindowQuery*>(data);
    wchar_t name[128] = L"";
    ::GetClassNameW(hwnd, name, 128);
    // Class names are compared exactly and case-sensitively; hidden windows never match.
    if (::lstrcmpW(name, query->windowClass) != 0 || !::IsWindowVisible(hwnd)) return TRUE;
    if (!query->caption->empty()) {
        wchar_t text[256] = L"";
        ::GetWindowTextW(hwnd, text, 256);
        if (*query->caption != text) return TRUE;
    }
    query->found = hwnd;
    // FALSE stops the enumeration at the first match.
    return FALSE;
}

// The entries of a menu as the keyboard walks them: separators are skipped.
std::vector<WPARAM> KeysForEntry(HMENU menu, const std::wstring& text) {
    std::vector<WPARAM> keys;
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const UINT state = ::GetMenuState(menu, UINT(i), MF_BYPOSITION);
        // For a submenu the state's second byte holds its item count, which can carry the
        // separator bit, so only items without MF_POPUP count as separators.
        if ((state & MF_SEPARATOR) && !(state & MF_POPUP)) continue;
        // One Down per walked entry: entries A, separator, B give B the keys Down, Down, Return.
        keys.push_back(VK_DOWN);
        wchar_t entry[260] = L"";
        ::GetMenuStringW(menu, UINT(i), entry, 260, MF_BYPOSITION);
        // The text is compared as the menu stores it, ampersands included.
        if (text == entry) {
            keys.push_back(VK_RETURN);
            return keys;
        }
    }
    return {};
}

}  // namespace

HWND FindThreadWindow(DWORD thread, const wchar_t* windowClass, const std::wstring& caption) {
    WindowQuery query{windowClass, &caption};
    ::EnumThreadWindows(thread, MatchWindow, reinterpret_cast<LPARAM>(&query));
    return query.found;
}

bool ChooseMenuEntry(const std::wstring& text, DWORD timeoutMs) {
    HWND menuWindow = nullptr;
    const ULONGLONG start = ::GetTickCount64();
    while (!menuWindow && ::GetTickCount64() - start < timeoutMs) {
        // #32768 is the class of the system's popup menu windows; it is polled every 20 ms until
        // one is visible.
        menuWindow = ::FindWindowW(L"#32768", nullptr);
        if (menuWindow && !::IsWindowVisible(menuWindow)) menuWindow = nullptr;
        if (!menuWindow) ::Sleep(20);
    }
    if (!menuWindow) return false;
    auto menu = reinterpret_cast<HMENU>(::SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
    std::vector<WPARAM> keys = KeysForEntry(menu, text);
    const bool found = !keys.empty();
    // Escape closes the menu so the owner's modal loop returns.
    if (!found) keys.push_back(VK_ESCAPE);
    for (WPARAM key : keys) {
        ::PostMessageW(menuWindow, WM_KEYDOWN, key, 0);
        ::Sleep(30);
    }
    return found;
}

bool BlendLayeredWindow(HWND layered, const RECT& imageBounds, host::WindowImage& image) {
    LayeredPicture picture;
    RECT bounds{};
    if (!LastLayeredPicture(layered, picture) || !::GetWindowRect(layered, &bounds)) return false;
    const UINT constant = picture.constantAlpha;
    for (int y = 0; y < picture.height; ++y) {
        // The picture is placed at the layered window's current rectangle, shifted into the
        // image's coordinates; rows and columns outside the image are skipped.
        const int imageY = bounds.top + y - imageBounds.top;
        if (imageY < 0 || imageY >= image.height) continue;
        for (int x = 0; x < picture.width; ++x) {
            const int imageX = bounds.left + x - imageBounds.left;
            if (imageX < 0 || imageX >= image.width) continue;
            const uint32_t source = picture.pixels[size_t(y) * picture.width + x];
            // Effective alpha: per-pixel alpha 255 with constant alpha 128 gives 128.
            const UINT alpha = (source >> 24) * constant / 255;
            if (alpha == 0) continue;
            uint32_t& pixel = image.pixels[size_t(imageY) * image.width + imageX];
            uint32_t blended = 0;
            // Shifts 0, 8 and 16 cover the blue, green and red bytes.
            for (int shift = 0; shift <= 16; shift += 8) {
                // Premultiplied colour scaled by the constant alpha; the rest shows through.
                const UINT over = ((source >> shift) & 0xFF) * constant / 255;
                const UINT under = (pixel >> shift) & 0xFF;
                // Colour 200 over 100 at alpha 128: 200 + 100 * 127 / 255 = 249.
                const UINT channel = over + under * (255 - alpha) / 255;
                blended |= uint32_t(channel > 255 ? 255 : channel) << shift;
            }
            pixel = blended;
        }
    }
    return true;
}

}  // namespace shots
