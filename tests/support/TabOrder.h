// The order in which Tab visits the controls of a dialog or property page,
// checked against its layout.
#pragma once

#include <windows.h>
#include <string>
#include <vector>

namespace testsupport {

// The controls Tab visits (GetNextDlgTabItem), from the first, each once.
std::vector<HWND> TabOrder(HWND dialog);
// Where the tab order does not read top to bottom, left to right (a control
// on the same row is one whose top is within half the taller control's
// height; a group of radio buttons stands where its first button does): one
// line per control out of place, naming the control IDs; empty
// when the order follows the layout.
std::string TabOrderAgainstLayout(HWND dialog);

}  // namespace testsupport
