#include "TabOrder.h"

#include <algorithm>

namespace testsupport {

namespace {

bool ReadsAfter(const RECT& a, const RECT& b) {
    const LONG tolerance = std::max(a.bottom - a.top, b.bottom - b.top) / 2;
    if (b.top - a.top > tolerance) return true;
    if (a.top - b.top > tolerance) return false;
    return b.left > a.left;
}

}  // namespace

std::vector<HWND> TabOrder(HWND dialog) {
    std::vector<HWND> order;
    HWND first = ::GetNextDlgTabItem(dialog, nullptr, FALSE);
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
        RECT before{}, after{};
        ::GetWindowRect(order[i - 1], &before);
        ::GetWindowRect(order[i], &after);
        if (ReadsAfter(before, after)) continue;
        problems += std::to_string(::GetDlgCtrlID(order[i])) + " comes after " +
                    std::to_string(::GetDlgCtrlID(order[i - 1])) + "\n";
    }
    if (order.size() < 2) problems += "fewer than two tab stops\n";
    return problems;
}

}  // namespace testsupport
