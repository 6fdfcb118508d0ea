/*
 * Sends key presses through SendInput. Key builds one keyboard INPUT with its scan code and
 * extended-key flag. PressKey sends a whole chord as a single batch, so no other input can come
 * between its events. TypeText maps each character through the current keyboard layout to a key
 * and a shift state.
 */
#include "KeyInput.h"

#include <vector>

namespace testsupport {

namespace {

INPUT Key(WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    // These keys share scan codes with numeric-keypad keys; the extended flag tells them apart.
    switch (key) {
    case VK_UP: case VK_DOWN: case VK_LEFT: case VK_RIGHT: case VK_HOME: case VK_END:
    case VK_PRIOR: case VK_NEXT: case VK_INSERT: case VK_DELETE: case VK_APPS:
        input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
        break;
    default: break;
    }
    return input;
}

}  // namespace

void PressKey(WORD key, const std::vector<WORD>& held) {
    std::vector<INPUT> inputs;
    for (WORD h : held) inputs.push_back(Key(h, false));
    inputs.push_back(Key(key, false));
    inputs.push_back(Key(key, true));
    // Held keys are released in reverse order. With {VK_CONTROL, VK_SHIFT} the events are Ctrl
    // down, Shift down, key down, key up, Shift up, Ctrl up.
    for (auto it = held.end(); it != held.begin();) inputs.push_back(Key(*--it, true));
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void TypeText(const wchar_t* text) {
    for (; *text; ++text) {
        // VkKeyScanW puts the virtual key in the low byte and the shift state in the high byte,
        // where bit 0 means Shift. The Ctrl and Alt bits are ignored here.
        const SHORT scan = ::VkKeyScanW(*text);
        const WORD key = static_cast<WORD>(LOBYTE(scan));
        if (HIBYTE(scan) & 1) PressKey(key, {VK_SHIFT});
        else PressKey(key);
    }
}

}  // namespace testsupport
