// An unchanging wide text held by many owners at once: a bar's row, the
// process's shared row it came from and the rows of every other bar made
// from that one hold the same characters, in one counted block that goes
// with its last owner. Owners may live on several threads: the count is
// atomic. An empty text holds no block, and a Constant (a text that lives
// as long as the process) is held without counting, so a text every row
// starts with costs no memory per row.
//
// A holder is one pointer wide, where a std::wstring is four.
#pragma once

#include <windows.h>
#include <string>
#include <string_view>

class SharedText {
public:
    // What comes before the characters of a block (and of a Constant).
    struct Header {
        volatile LONG owners;  // kLasting: a Constant, never counted
        UINT32 length;         // characters, not counting the terminating null
    };
    static constexpr LONG kLasting = -1;
    // A text of the program's own, e.g.
    //   const SharedText::Constant<3> kDash = {{SharedText::kLasting, 2}, L"/0"};
    // chars holds the length's characters and a terminating null.
    template <size_t N>
    struct Constant {
        Header header;
        wchar_t chars[N];
    };

    SharedText() noexcept = default;
    // A first owner of a copy of text; raises std::bad_alloc when memory is short.
    explicit SharedText(std::wstring_view text) : header_(Copy(text)) {}
    template <size_t N>
    explicit SharedText(const Constant<N>& constant) noexcept : header_(&constant.header) {}
    SharedText(const SharedText& other) noexcept : header_(other.header_) { AddOwner(); }
    SharedText(SharedText&& other) noexcept : header_(other.header_) { other.header_ = nullptr; }
    SharedText& operator=(const SharedText& other) noexcept;
    SharedText& operator=(SharedText&& other) noexcept;
    // Holds a copy of text from now on; raises std::bad_alloc when memory is
    // short (this holder is unchanged then).
    SharedText& operator=(std::wstring_view text);
    ~SharedText() { clear(); }

    // Gives up this owner's share: the text is empty.
    void clear() noexcept;

    const wchar_t* c_str() const noexcept { return header_ ? Chars(header_) : L""; }
    size_t size() const noexcept { return header_ ? header_->length : 0; }
    bool empty() const noexcept { return size() == 0; }
    std::wstring_view view() const noexcept { return std::wstring_view(c_str(), size()); }
    operator std::wstring_view() const noexcept { return view(); }
    std::wstring str() const { return std::wstring(view()); }

    friend bool operator==(const SharedText& a, const SharedText& b) noexcept {
        return a.header_ == b.header_ || a.view() == b.view();
    }
    friend bool operator==(const SharedText& a, std::wstring_view b) noexcept { return a.view() == b; }
    friend bool operator==(std::wstring_view a, const SharedText& b) noexcept { return a == b.view(); }
    friend bool operator!=(const SharedText& a, const SharedText& b) noexcept { return !(a == b); }
    friend bool operator!=(const SharedText& a, std::wstring_view b) noexcept { return !(a == b); }
    friend bool operator!=(std::wstring_view a, const SharedText& b) noexcept { return !(a == b); }

private:
    static const wchar_t* Chars(const Header* header) noexcept {
        return reinterpret_cast<const wchar_t*>(header + 1);
    }
    // A new block with a copy of text and one owner; null for an empty text.
    static Header* Copy(std::wstring_view text);
    void AddOwner() const noexcept;

    const Header* header_ = nullptr;
};
