// What a screen reader reads of the bar: the list named by the bar's caption
// (or "Shortcuts"), each shortcut row a list item named by its name with the
// default action "Open", each separator a separator without a name; the gap
// of a drag is there but invisible.
#pragma once

#include <windows.h>
#include <string>

#include "support/AccessibleList.h"

class BarWindow;

class BarAccessible final : public AccessibleListSource {
public:
    static constexpr wchar_t kUnnamedList[] = L"Shortcuts";
    static constexpr wchar_t kOpenAction[] = L"Open";

    explicit BarAccessible(BarWindow& bar) noexcept : bar_(bar) {}

    HWND ListWindow() const noexcept override;
    std::wstring ListName() const override;
    int EntryCount() const noexcept override;
    bool Entry(int index, AccessibleEntry& out) const override;
    int FocusedEntry() const noexcept override;
    int SelectedEntry() const noexcept override;
    // Opens the row once the reader's call is over (the bar's own message).
    bool DoDefaultAction(int index) noexcept override;

private:
    BarWindow& bar_;
};
