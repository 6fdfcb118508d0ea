// What a screen reader reads of a window that shows a list of entries drawn by
// ourselves (the bar's rows, the colour palette's cells): an IAccessible
// answered through WM_GETOBJECT(OBJID_CLIENT).
//
// The window keeps its AccessibleListSource in a shared pointer; every
// accessible object handed out holds it weakly, so a reader that keeps the
// object after the window is gone gets CO_E_OBJNOTCONNECTED, never a dangling
// window. Child identifiers are the entry indexes plus one (0 is the list).
// Everything runs on the window's thread: oleacc marshals calls from readers
// in other threads and processes to it.
#pragma once

#include <windows.h>
#include <oleacc.h>
#include <memory>
#include <string>

struct AccessibleEntry {
    std::wstring name;  // empty: the entry has no name
    LONG role = ROLE_SYSTEM_LISTITEM;
    LONG state = 0;
    RECT screen{};                // location in screen coordinates
    std::wstring defaultAction;   // empty: none
};

class AccessibleListSource {
public:
    virtual ~AccessibleListSource() = default;
    virtual HWND ListWindow() const noexcept = 0;
    virtual std::wstring ListName() const = 0;
    virtual LONG ListRole() const noexcept { return ROLE_SYSTEM_LIST; }
    virtual int EntryCount() const noexcept = 0;
    // False for an index that is no entry.
    virtual bool Entry(int index, AccessibleEntry& out) const = 0;
    // The entry that has the keyboard (only asked while the window has the
    // focus, or holds the keyboard in a loop of its own), or -1.
    virtual int FocusedEntry() const noexcept = 0;
    virtual int SelectedEntry() const noexcept = 0;
    // Whether the list counts as focused now.
    virtual bool HasFocus() const noexcept { return ::GetFocus() == ListWindow(); }
    virtual bool DoDefaultAction(int index) noexcept = 0;
};

// Answers WM_GETOBJECT for source's window: true with result set for
// OBJID_CLIENT, false for any other object (the message goes on).
bool AnswerAccessibleObject(const std::shared_ptr<AccessibleListSource>& source, WPARAM wParam, LPARAM lParam,
                            LRESULT& result) noexcept;

// Tells WinEvent listeners about an entry of window's list (index -1: the list).
void NotifyAccessibleEntry(DWORD event, HWND window, int index) noexcept;
