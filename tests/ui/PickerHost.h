// A parent window with one colour button, as an option page holds it: the
// parent reflects its children's messages and records the button's WM_NOTIFY.
#pragma once

#include <windows.h>
#include <vector>

#include "ui/ColorPickerButton.h"
#include "ui/ColorPickerNotify.h"

namespace uitest {

class PickerHost {
public:
    static constexpr int kButtonId = 209;

    // A popup parent at (x, y) of the screen, its button at the client's
    // top-left corner plus (10, 10), 60 x 22.
    PickerHost(int x = 200, int y = 200, int width = 300, int height = 200);
    ~PickerHost();
    PickerHost(const PickerHost&) = delete;
    PickerHost& operator=(const PickerHost&) = delete;

    HWND Parent() const { return parent_; }
    HWND Button() const { return button_; }
    ColorPickerButton& Picker() { return picker_; }
    // Every notification the parent has received, in order.
    const std::vector<ColorPickerNotify>& Notes() const { return notes_; }
    std::vector<UINT> Codes() const;

    // A click on the button as the parent sees it (the reflected BN_CLICKED):
    // returns when the pick is over.
    void Click();

private:
    static LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    HWND parent_ = nullptr;
    HWND button_ = nullptr;
    ColorPickerButton picker_;
    std::vector<ColorPickerNotify> notes_;
};

}  // namespace uitest
