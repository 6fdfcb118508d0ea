#include "model/BarItem.h"

const wchar_t kNoImagePath[] = L"/0";

void BarItem::ForgetHandles() noexcept {
    target.Detach();
    icon.Release();
    imageBitmap.Release();
}

void FreeBarItem(BarItem* item, BOOL release) noexcept {
    if (!item) return;
    if (!release) item->ForgetHandles();
    delete item;
}
