// A static text of a dialog made into a link: drawn underlined in the link
// colour (the visited colour once it was opened), with the hand cursor, a
// tab stop and a focus rectangle; a click, Enter or Space opens its address
// with the shell's "open" verb.
#pragma once

#include <windows.h>
#include <string>

#include "support/Handles.h"
#include "support/WindowSubclass.h"

class LinkControl : private SubclassHandler {
public:
    static constexpr COLORREF kLinkColor = RGB(0, 0, 255);
    static constexpr COLORREF kVisitedColor = RGB(128, 0, 128);
    // Asks a link for one character of its address: wParam is the
    // character's index; the answer is that character, or 0 past the end. A
    // plain static answers 0 throughout. The message carries no buffer: any
    // program may send it, and nothing is written on its say-so.
    static constexpr UINT kGetAddressCharMessage = WM_APP + 0x14C;

    LinkControl() noexcept = default;
    LinkControl(const LinkControl&) = delete;
    LinkControl& operator=(const LinkControl&) = delete;

    // Makes the static control a link to address.
    bool Attach(HWND staticControl, const std::wstring& address);

    const std::wstring& Address() const noexcept { return address_; }
    bool Visited() const noexcept { return visited_; }

    // Opens the address with the "open" verb, owned by the control's dialog;
    // the link shows as visited once the shell took it.
    bool Open() noexcept;

private:
    bool OnSubclassMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    void OnPaint();
    LRESULT OnGetDialogCode(const MSG* message) const noexcept;
    void OnLeftButtonDown() noexcept;
    void OnLeftButtonUp(POINT point) noexcept;
    bool OnKeyDown(WPARAM key) noexcept;
    void OnFocusChanged() noexcept;
    LRESULT OnGetAddressChar(WPARAM index) const noexcept;

    HWND Hwnd() const noexcept { return subclass_.Hwnd(); }
    std::wstring Text() const;

    std::wstring address_;
    bool visited_ = false;
    bool pressed_ = false;
    UniqueHFont underlinedFont_;
    // Last: the subclass goes before the font it draws with.
    WindowSubclass subclass_;
};
