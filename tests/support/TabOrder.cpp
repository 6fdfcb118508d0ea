/*
 * Reads a dialog's tab order with GetNextDlgTabItem and checks each neighbouring pair against the
 * screen rectangles of their tab stops. ReadsAfter decides reading order with a row tolerance, and
 * StopRect moves any radio button to its group's first button. TabOrderAgainstLayout collects one
 * line for each pair out of order.
 */
#include "TabOrder.h"

#include <algorithm>

namespace testsupport {

namespace {

bool ReadsAfter(const RECT& a, const RECT& b) {
    // Half the taller height: a 20-pixel and a 14-pixel control give tolerance 10, so tops 8
    // pixels apart share a row and left decides, while 12 apart puts b on a lower row.
    const LONG tolerance = std::max(a.bottom - a.top, b.bottom - b.top) / 2;
    if (b.top - a.top > tolerance) return true;
    if (a.top - b.top > tolerance) return false;
    return b.left > a.left;
}

// Where a control stands for Tab: a group of radio buttons is one stop,
// placed where its first button stands, whichever of them Tab lands on.
RECT StopRect(HWND control) {
    const LONG style = ::GetWindowLongW(control, GWL_STYLE);
    const LONG type = style & BS_TYPEMASK;
    wchar_t name[16] = L"";
    ::GetClassNameW(control, name, 16);
    if (::lstrcmpiW(name, L"Button") == 0 && (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)) {
        // Walks back through earlier siblings to the one with WS_GROUP, which opens the group;
        // when no earlier sibling has it, the walk ends at the first sibling.
        for (HWND first = control; first && !(::GetWindowLongW(first, GWL_STYLE) & WS_GROUP);) {
            first = ::GetWindow(first, GW_HWNDPREV);
            if (first) control = first;
        }
    }
    RECT r{};
    ::GetWindowRect(control, &r);
    return r;
}

}  // namespace

std::vector<HWND> TabOrder(HWND dialog) {
    std::vector<HWND> order;
    HWND first = ::GetNextDlgTabItem(dialog, nullptr, FALSE);
    // The cap of 64 ends the walk even when the order cycles without coming back to first.
    for (HWND control = first; control && order.size() < 64;) {
        order.push_back(control);
        control = ::GetNextDlgTabItem(dialog, control, FALSE);
        if (control == first) break;
    }
    return order;
}

std::string TabOrderAgainstLayout(HWND dialog) {
    const std::vector<HWND> order = TabOrder(dialog);
    std::string problems;
    for (size_t i = 1; i < order.size(); ++i) {
        if (ReadsAfter(StopRect(order[i - 1]), StopRect(order[i]))) continue;
        problems += std::to_string(::GetDlgCtrlID(order[i])) + " comes after " +
                    std::to_string(::GetDlgCtrlID(order[i - 1])) + "\n";
    }
    if (order.size() < 2) problems += "fewer than two tab stops\n";
    return problems;
}

}  // namespace testsupport
