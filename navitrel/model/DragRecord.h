// The entry being dragged inside the bar (at most one at a time).
#pragma once

#include <windows.h>
#include <memory>

#include "model/BarItem.h"
#include "support/Handles.h"

struct DragRecord {
    int sourceIndex = -1;            // row the entry came from
    BOOL isSeparator = FALSE;        // the dragged entry is a separator
    std::unique_ptr<BarItem> item;   // the dragged shortcut (holds its handles); null for a separator
    UniqueHWnd pictureWindow;        // window showing the entry under the cursor, or none
    int grabOffsetX = 0;             // cursor position relative to the dragged row's top-left
    int grabOffsetY = 0;
};
