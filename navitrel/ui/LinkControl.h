// A static text of a dialog made into a link: drawn underlined in the link
// colour (the visited colour once it was opened), with the hand cursor, a
// tab stop and a focus rectangle; a click, Enter or Space opens its address
// with the shell's "open" verb.
#pragma once

#include <windows.h>
#include <string>

#include "support/Handles.h"
#include "ui/WindowSubclass.h"

class LinkControl : private SubclassHandler {
public:
    static constexpr COLORREF kLinkColor = RGB(0, 0, 255);
    static constexpr COLORREF kVisitedColor = RGB(128, 0, 128);
    // Asks a link for its address: wParam characters at lParam (a wchar_t
    // buffer, always terminated); the answer is the address's length. A plain
    // static answers 0.
    static constexpr UINT kGetAddressMessage = WM_APP + 0x14C;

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
    LRESULT OnGetAddress(WPARAM chars, LPARAM buffer) const noexcept;

    HWND Hwnd() const noexcept { return subclass_.Hwnd(); }
    std::wstring Text() const;

    std::wstring address_;
    bool visited_ = false;
    bool pressed_ = false;
    UniqueHFont underlinedFont_;
    // Last: the subclass goes before the font it draws with.
    WindowSubclass subclass_;
};
